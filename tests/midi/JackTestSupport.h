#pragma once

#include "DefaultMidiBackends.h"
#include "EmulatorPorts.h"
#include "PortTestSupport.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace sonvirelle::testing {

// Names unique to this test process, so that several test programs can share one JACK server.
inline std::string UniqueName(const std::string& stem) {
    static std::atomic<int> counter{0};
    return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

inline bool JackServerRunning() {
    if (std::getenv("JACK_DEFAULT_SERVER") == nullptr) {
        return false;
    }
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("sonvirelle-probe", JackNoStartServer, &status);
    if (probe == nullptr) {
        return false;
    }
    jack_client_close(probe);
    return true;
}

// Counts the overruns the JACK server reports. A server that is not running in realtime, on a
// busy machine, now and then misses a cycle and hands a client a stale buffer, duplicating or
// dropping MIDI events: a fault of the server, not of the port, that the flood tests tell apart.
class JackOverrunCounter {
public:
    JackOverrunCounter()
        : Client(jack_client_open(UniqueName("overruns").c_str(), JackNoStartServer, nullptr)) {
        if (Client != nullptr) {
            jack_set_xrun_callback(Client, &JackOverrunCounter::Overrun, this);
            jack_activate(Client);
        }
    }
    ~JackOverrunCounter() {
        if (Client != nullptr) {
            jack_client_close(Client);
        }
    }
    JackOverrunCounter(const JackOverrunCounter&) = delete;
    JackOverrunCounter& operator=(const JackOverrunCounter&) = delete;

    int Count() const { return Overruns.load(); }

private:
    static int Overrun(void* self) {
        ++static_cast<JackOverrunCounter*>(self)->Overruns;
        return 0;
    }

    jack_client_t* Client;
    std::atomic<int> Overruns{0};
};

// Runs an exchange until an attempt succeeds; attempt(n) returns what went wrong, or nothing.
// A failed attempt is excused only when the server reported an overrun during it, and five
// attempts are the most.
inline void ExpectExchangeSucceeds(const std::function<std::string(int attempt)>& attempt) {
    JackOverrunCounter overruns;
    std::string failure;
    for (int number = 1; number <= 5; ++number) {
        const int overrunsBefore = overruns.Count();
        failure = attempt(number);
        if (failure.empty()) {
            return;
        }
        ASSERT_GT(overruns.Count(), overrunsBefore) << failure;
    }
    FAIL() << "every attempt met a server overrun; last: " << failure;
}

// What the emulator heard, in order; filled on the emulator's thread.
struct HeardMessages {
    std::mutex Mutex;
    std::vector<Bytes> Messages;

    EmulatorRunner::Monitor Monitor() {
        return [this](EmulatorTraffic traffic, std::span<const std::uint8_t> message) {
            if (traffic == EmulatorTraffic::Received) {
                std::lock_guard lock(Mutex);
                Messages.emplace_back(message.begin(), message.end());
            }
        };
    }
    std::size_t Count() {
        std::lock_guard lock(Mutex);
        return Messages.size();
    }
    std::vector<Bytes> Copy() {
        std::lock_guard lock(Mutex);
        return Messages;
    }
};

// The editor's port on JACK, next to an emulator on JACK ports of its own.
class JackFixture : public ::testing::Test {
protected:
    CapturingPrompts Prompts;
    std::unique_ptr<TVurxMidiPort> MidiPort;
    std::string EmulatorName = UniqueName("zq4n");
    HeardMessages Heard;
    std::unique_ptr<EmulatorPorts> Emulator;
    ReceivedMessages Received;

    void SetUp() override {
        if (!JackServerRunning()) {
            GTEST_SKIP() << "no JACK server (JACK_DEFAULT_SERVER) to run against";
        }
        ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
        MidiPort = std::make_unique<TVurxMidiPort>(DefaultMidiBackends(UniqueName("sonvirelle")),
                                                   &Prompts);
        Received.Attach(*MidiPort);
    }

    void TearDown() override {
        MidiPort.reset();
        Emulator.reset();
    }

    void StartEmulator(EmulatorFaults faults = {},
                       std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        Emulator = std::make_unique<EmulatorPorts>(RtMidi::UNIX_JACK, EmulatorName, faults, delay,
                                                   Heard.Monitor());
    }

    // The emulator's ports are "NAME:NAME" and, JACK numbering the second client, "NAME-01:NAME";
    // the port finds both under the first.
    QString EmulatorDevice() const {
        return QString::fromStdString(EmulatorName + ":" + EmulatorName);
    }

    void Connect(const QString& device) {
        MidiPort->SetMidiInDevice(device);
        MidiPort->SetMidiOutDevice(device);
        ASSERT_TRUE(MidiPort->InputOpen()) << device.toStdString();
        ASSERT_TRUE(MidiPort->OutputOpen())
            << device.toStdString() << ": " << Prompts.Errors.join("; ").toStdString();
    }
};

} // namespace sonvirelle::testing
