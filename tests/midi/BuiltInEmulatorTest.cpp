/*
 * Drives the editor's port and performance bank against an emulator in the same process, so
 * requests and answers take the port's own path without a MIDI system. The fixture moves its one
 * backend into the port, chooses that device for input and output and builds the bank on top; its
 * tests reach the emulator behind the port through the kept backend pointer. Effects that may
 * arrive later are awaited with WaitFor. The last test goes without the fixture and builds ports
 * from the default backends under a changed environment.
 */
#include "BuiltInEmulatorBackend.h"
#include "DefaultMidiBackends.h"
#include "PortTestSupport.h"
#include "TPerfBank.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::CapturingPrompts;
using testing::ReceivedMessages;
using testing::WaitFor;

// The editor's port on the built-in emulator alone: everything works without any MIDI system.
class BuiltInEmulator : public ::testing::Test {
protected:
    CapturingPrompts Prompts;
    // Not owned: SetUp moves the backend into MidiPort, so this is valid only while the port
    // lives.
    BuiltInEmulatorBackend* Instrument = nullptr;
    std::unique_ptr<TVurxMidiPort> MidiPort;
    BankWorkspace Workspace;
    // Declared last and so destroyed first, since it is built from a raw pointer to MidiPort and
    // from Workspace.
    std::unique_ptr<TPerfBank> Bank;

    void SetUp() override {
        auto backend = std::make_unique<BuiltInEmulatorBackend>();
        Instrument = backend.get();
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::move(backend));
        MidiPort = std::make_unique<TVurxMidiPort>(std::move(backends), &Prompts);
        MidiPort->SetMidiInDevice(BuiltInEmulatorName);
        MidiPort->SetMidiOutDevice(BuiltInEmulatorName);
        Bank = std::make_unique<TPerfBank>(MidiPort.get(), Workspace);
    }

    PerformanceRecord EditBuffer() {
        PerformanceRecord copy{};
        Instrument->Instrument().Inspect([&](Zq4nEmulator& e) { copy = e.EditBuffer(); });
        return copy;
    }
};

TEST_F(BuiltInEmulator, FollowsEveryEditAndSendsPlayedNotesBack) {
    ASSERT_TRUE(MidiPort->InputOpen());
    Bank->SetMasterVolume(0, 100);
    Bank->SetDetune(0, 2, false, 200);
    Bank->LoadActive(0);
    const PerformanceRecord expected = Bank->ActivePerf();
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == expected; }));

    ReceivedMessages received;
    received.Attach(*MidiPort);
    Instrument->Instrument().Send({0x90, 0x3C, 0x64});
    ASSERT_TRUE(WaitFor([&] { return received.Records.size() == 1; }));
    EXPECT_EQ(received.Records[0].Note, 60);
}

TEST_F(BuiltInEmulator, HandsAWholePerformanceToABankReceive) {
    Instrument->Instrument().Inspect([](Zq4nEmulator& e) {
        // Bank 2, record 9 is the pair StartReceive asks for below; the status text counts from
        // one and shows it as 10.
        auto& record = e.UserBank(2)[9];
        std::copy_n("Faraway!", NameLength, record.begin());
        record[60] = 0x33;
    });
    bool done = false;
    std::vector<std::string> status;
    Bank->OnReceiveDone = [&](TPerfBank&) { done = true; };
    Bank->OnStatus = [&](TPerfBank&, const std::string& line1, const std::string& line2) {
        status.push_back(line1 + "|" + line2);
    };
    MidiPort->OnMidiReceive = [&](TVurxMidiPort&, const TMidiMsg& message) {
        Bank->HandleSysEx(static_cast<int>(message.SysExLength));
    };
    Bank->StartReceive(4, 2, true, 9);
    ASSERT_TRUE(WaitFor([&] { return done; })) << (status.empty() ? "" : status.back());
    EXPECT_EQ(Bank->GetPerfName(4), "Faraway!");
    Bank->LoadActive(4);
    EXPECT_EQ(Bank->ActivePerf()[60], 0x33);
    EXPECT_EQ(status.back(), "10 - Faraway!|Receiving Layer4");
}

// A machine without ALSA sequencer or JACK server, like a CI runner: only the emulator is
// listed, nothing is reported and nothing is printed.
TEST(NoMidiSystem, ListsOnlyTheBuiltInEmulatorQuietly) {
    const std::string absentServer = "sonvirelle-absent-" + std::to_string(::getpid());
    const char* savedServer = std::getenv("JACK_DEFAULT_SERVER");
    // Copied because setenv may invalidate what getenv returned; savedServer is afterwards only
    // compared with null, to tell an unset variable from an empty one.
    const std::string restoreServer = savedServer != nullptr ? savedServer : "";
    ::setenv("JACK_DEFAULT_SERVER", absentServer.c_str(), 1);
    ::setenv("SONVIRELLE_MIDI_API", "jack", 1);

    ::testing::internal::CaptureStderr();
    CapturingPrompts prompts;
    {
        TVurxMidiPort port(DefaultMidiBackends("sonvirelle-alone"), &prompts);
        EXPECT_EQ(port.InDevices(), QStringList{BuiltInEmulatorName});
        EXPECT_EQ(port.OutDevices(), QStringList{BuiltInEmulatorName});
        port.SetMidiOutDevice("system:playback_1");
        EXPECT_FALSE(port.OutputOpen());
        port.SetMidiOutDevice(BuiltInEmulatorName);
        EXPECT_TRUE(port.OutputOpen());
    }
    // With the API variable gone the default choice applies, which could list other devices where
    // an ALSA sequencer exists.
    if (!std::filesystem::exists("/dev/snd/seq")) {
        ::unsetenv("SONVIRELLE_MIDI_API");
        TVurxMidiPort port(DefaultMidiBackends("sonvirelle-alone"), &prompts);
        EXPECT_EQ(port.InDevices(), QStringList{BuiltInEmulatorName});
    }
    // Read after both ports are destroyed, so that anything printed while closing them counts too.
    const std::string printed = ::testing::internal::GetCapturedStderr();

    ::unsetenv("SONVIRELLE_MIDI_API");
    if (savedServer != nullptr) {
        ::setenv("JACK_DEFAULT_SERVER", restoreServer.c_str(), 1);
    } else {
        ::unsetenv("JACK_DEFAULT_SERVER");
    }
    // Covers the unlisted "system:playback_1" as well: choosing it leaves the output closed but
    // must not raise an error prompt.
    EXPECT_TRUE(prompts.Errors.isEmpty());
    EXPECT_EQ(printed, "");
}

} // namespace
} // namespace sonvirelle
