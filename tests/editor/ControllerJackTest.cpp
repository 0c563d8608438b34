// The controller keyboard over JACK: a second JACK client plays into the editor's controller
// input while the editor talks to the emulator on JACK ports of its own.

#include "ControllerCommands.h"
#include "ControllerTestSupport.h"
#include "DataPaths.h"
#include "LayerArea.h"
#include "TPerfBank.h"
#include "UserBankTransfers.h"
#include "WindowOverJack.h"

#include <QElapsedTimer>
#include <QFile>

#include <numeric>

#include <RtMidi.h>

namespace sonvirelle::testing {
namespace {

// Plays a virtual keyboard into the editor through JACK and watches what reaches the emulated
// instrument on the other side. SetUp opens the window, then the keyboard's port, and then selects
// that port as the controller device. Tests send with Play and check Heard, the log of messages
// that arrived, or the instrument's edit buffer and user bank. As messages cross threads and JACK
// periods, results are waited for with WaitFor; Pause uses it with a condition that never holds,
// just to let time pass. The tests cover delay, cable load and a bank send under playing.
void Pause(std::chrono::milliseconds time) {
    WaitFor([] { return false; }, time);
}

// How long one JACK period lasts on the server under test.
double JackPeriodMs() {
    // JackNoStartServer keeps the probe from starting a server of its own; with none running the
    // open gives null, and the period counts as 0.
    jack_client_t* probe =
        jack_client_open(UniqueName("period").c_str(), JackNoStartServer, nullptr);
    if (probe == nullptr) {
        return 0;
    }
    // Frames in a period over frames in a second: 256 frames at 48000 Hz make 1000 * 256 / 48000 =
    // 5.33 ms. The 1000.0 keeps the division out of whole numbers.
    const double ms = 1000.0 * jack_get_buffer_size(probe) / jack_get_sample_rate(probe);
    jack_client_close(probe);
    return ms;
}

class ControllerOverJack : public WindowOverJack<> {
protected:
    std::unique_ptr<RtMidiOut> Keys;
    // Kept because the editor sees the keyboard under its JACK port name, made of this client
    // name, a colon and the port's name.
    std::string KeysName = UniqueName("keys");

    void SetUp() override {
        // Must come before the window opens, or mappings left by an earlier test would be loaded
        // with it.
        QFile::remove(DataPaths::ControllerMappingsPath());
        WindowOverJack::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for here before
        // a window is opened.
        if (IsSkipped()) {
            return;
        }
        OpenWindow<LayerArea>();
        WaitOutStartupStatus();
        Keys = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, KeysName);
        Keys->openVirtualPort("out");
        const QString device = QString::fromStdString(KeysName + ":out");
        // The port has to exist before the device list is asked for it, which is why the keyboard
        // is opened first.
        ASSERT_TRUE(Input().Devices().contains(device));
        Input().SetDevice(device);
        // The device may open some time after it was chosen; notes played before that would be
        // lost.
        ASSERT_TRUE(WaitFor([&] { return Input().DeviceOpen(); }, std::chrono::seconds(5)));
    }
    // The base is taken down while the keyboard's port still exists. After a skipped SetUp Keys is
    // null, and the reset does nothing.
    void TearDown() override {
        WindowOverJack::TearDown();
        Keys.reset();
    }

    ControllerInput& Input() { return Window->Controllers().Input(); }
    void Play(Bytes message) { Keys->sendMessage(&message); }
    // Reads the parameter's byte from the instrument's own edit buffer, so it shows what arrived
    // and not what the editor believes it sent.
    int InstrumentValue(Param param, int layer) {
        return EditBuffer()[static_cast<std::size_t>(Describe(param).RecordOffset(layer))];
    }
    // SysEx bytes the instrument has heard so far.
    std::size_t SysExHeard() {
        // Adds up whole messages that begin with F0, so notes, bends and pedal played through do
        // not count towards the load.
        std::size_t bytes = 0;
        for (const Bytes& message : Heard.Copy()) {
            bytes += !message.empty() && message[0] == 0xF0 ? message.size() : 0;
        }
        return bytes;
    }
    // Compares whole messages, status byte included, so the channel must match too. It says
    // nothing about order or how often the message came.
    bool HeardMessage(const Bytes& wanted) {
        const auto all = Heard.Copy();
        return std::find(all.begin(), all.end(), wanted) != all.end();
    }
};

TEST_F(ControllerOverJack, PlayingPassesThroughAndALearnedKnobTurnsTheInstrumentAtOnce) {
    // One client: the keyboard's port beside the instrument's.
    const std::string client = Window->Port().DeviceSources().front()->OwnClientName();
    jack_client_t* probe =
        jack_client_open(UniqueName("probe").c_str(), JackNoStartServer, nullptr);
    ASSERT_NE(probe, nullptr);
    // JACK names a port by client and port, so finding both under one client name shows that the
    // editor opened a single client.
    for (const char* own : {":controller in", ":instrument out"}) {
        EXPECT_NE(jack_port_by_name(probe, (client + own).c_str()), nullptr) << client << own;
    }
    jack_client_close(probe);

    // Played on channel 4, whose status bytes end in 3, and expected on channel 1, the
    // instrument's: 0x93 becomes 0x90 and 0xE3 becomes 0xE0.
    Play({0x93, 60, 100});
    Play({0xE3, 0x00, 0x50});
    Play(ControlChange(4, 64, 127));
    Play({0x83, 60, 0});
    // The note-off was played last, so once it has arrived the other three can be checked without
    // waiting.
    ASSERT_TRUE(WaitFor([&] { return HeardMessage({0x80, 60, 0}); }, std::chrono::seconds(2)));
    for (const Bytes& played :
         {Bytes{0x90, 60, 100}, Bytes{0xE0, 0x00, 0x50}, ControlChange(1, 64, 127)}) {
        EXPECT_TRUE(HeardMessage(played)) << "on the instrument's channel";
    }

    // Learned by a right click on the knob and a turn of the keyboard's knob.
    RightClickAndChoose(Window->Controls().Get<TVurxPoti>("PotiLFOSpeed"),
                        QStringLiteral("Learn controller"));
    Play(ControlChange(1, 21, 0));
    ASSERT_TRUE(WaitFor([&] { return !Input().Learning(); }, std::chrono::seconds(2)));
    ASSERT_EQ(Input().Map().SourceOf(ParameterTarget{Param::LFOSpeed, 1, false}),
              (ControllerSource{1, false, 21}));
    const int held = Window->State().ActiveBank().GetLFOSpeed(Window->State().ActPerf, 1);
    Play(ControlChange(1, 21, held)); // caught where the performance stands
    ASSERT_TRUE(WaitFor([&] { return InstrumentValue(Param::LFOSpeed, 1) == held; },
                        std::chrono::seconds(2)));

    // The editor's part (arrival on the controller input to the change handed to the
    // instrument's output) within 20 ms; end to end within that and the two JACK periods the
    // message waits for on its way in and out.
    const int wanted = held == 100 ? 30 : 100;
    // Both times start at -1, meaning not seen yet, and take only the first matching message, so
    // later traffic cannot move them.
    QElapsedTimer clock;
    qint64 arrivedNs = -1;
    qint64 handedNs = -1;
    TVurxMidiPort& controller = Input().Port();
    // The input's own handler is kept and called from the new one; without that call the message
    // would be timed but never reach the mapping.
    const auto takes = controller.OnWireMessage;
    controller.OnWireMessage = [&](MidiDirection direction, std::span<const std::uint8_t> bytes) {
        if (direction == MidiDirection::In && arrivedNs < 0) {
            arrivedNs = clock.nsecsElapsed();
        }
        takes(direction, bytes);
    };
    Window->Port().OnWireMessage = [&](MidiDirection direction,
                                       std::span<const std::uint8_t> bytes) {
        // Only SysEx counts as the parameter change, so a channel message passed on to the
        // instrument does not stop the clock early.
        if (direction == MidiDirection::Out && bytes[0] == 0xF0 && handedNs < 0) {
            handedNs = clock.nsecsElapsed();
        }
    };
    clock.start();
    Play(ControlChange(1, 21, wanted));
    ASSERT_TRUE(WaitFor([&] { return InstrumentValue(Param::LFOSpeed, 1) == wanted; },
                        std::chrono::seconds(2)));
    const double endToEndMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // Checks that both moments were seen, and in this order, before they are subtracted; a
    // leftover -1 would give a meaningless time.
    ASSERT_GE(arrivedNs, 0);
    ASSERT_GE(handedNs, arrivedNs);
    const double editorMs = static_cast<double>(handedNs - arrivedNs) / 1e6;
    EXPECT_LT(editorMs, 20.0) << "ms from the controller's message to the parameter change";
    // With a period of 5.33 ms the bound is 20 + 2 * 5.33 = 30.67 ms.
    EXPECT_LT(endToEndMs, 20.0 + 2 * JackPeriodMs())
        << "ms from the keyboard's knob to the instrument; the editor's part " << editorMs;
    // Properties are stored as whole numbers, so microseconds keep the fraction: 3.2 ms is
    // recorded as 3200.
    RecordProperty("editor_us", static_cast<int>(editorMs * 1000));
    RecordProperty("end_to_end_us", static_cast<int>(endToEndMs * 1000));
    // The handlers hold references to locals of this test, so the former one is put back and the
    // other is taken off at the end.
    controller.OnWireMessage = takes;
    Window->Port().OnWireMessage = nullptr;
}

TEST_F(ControllerOverJack, ASweepEndsWithTheLastValueAndNeverOutrunsTheCable) {
    // Every layer at once: four changes a move, more than the cable takes in half a second.
    Input().Learn(ParameterTarget{Param::LFOSpeed, 1, true}, QStringLiteral("LFO speed"));
    Play(ControlChange(1, 22, 0));
    ASSERT_TRUE(WaitFor([&] { return !Input().Learning(); }, std::chrono::seconds(2)));
    const int start = Window->State().ActiveBank().GetLFOSpeed(Window->State().ActPerf, 1);
    // Catches the parameter at its present value, so the sweep is followed from its first step.
    Play(ControlChange(1, 22, start));
    ASSERT_TRUE(
        WaitFor([&] { return Window->Controllers().Pacer().Idle(); }, std::chrono::seconds(2)));
    Pause(std::chrono::milliseconds(1100)); // the cable's last second is free again

    const std::size_t before = SysExHeard();
    QElapsedTimer clock;
    clock.start();
    // 128 moves for four layers ask for 512 changes within little more than half a second. Values
    // in between may be left out, but the last one may not.
    for (int value = 0; value < 128; ++value) {
        Play(ControlChange(1, 22, value));
        Pause(std::chrono::milliseconds(4));
    }
    const qint64 sweepMs = clock.elapsed();
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int layer = 1; layer <= LayerCount; ++layer) {
                if (InstrumentValue(Param::LFOSpeed, layer) != 127) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(5)));
    // Taken after the last layer has reached 127, so the time covers what was still waiting when
    // the sweep ended.
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const std::size_t bytes = SysExHeard() - before;
    EXPECT_LE(static_cast<double>(bytes), WirePacer::DinBytesPerSecond * seconds)
        << bytes << " bytes in " << seconds << " s (sweep " << sweepMs << " ms)";
    // Silence would also meet the bound above, so some bytes must have been counted.
    EXPECT_GT(bytes, 0u);
    RecordProperty("sweep_bytes", static_cast<int>(bytes));
    RecordProperty("sweep_ms", static_cast<int>(seconds * 1000));
}

// Notes, bends and pedal played all through a whole-bank send reach the instrument between its
// frames: every slot arrives byte for byte.
TEST_F(ControllerOverJack, PlayingDuringABankSendLeavesTheBankIntact) {
    // With backup and check turned off, the transfer that is timed by Running is the send alone.
    Window->Prefs().BackupBeforeSend = false;
    Window->Prefs().VerifyAfterSend = false;
    TPerfBank& bank = Window->State().ActiveBank();
    for (int slot = 0; slot < BankSize; ++slot) {
        // Speed and name both follow the slot number, so a lost or swapped slot shows up. Slot 5,
        // for example, gets speed 5 on layer 1 + 5 % 4 = 2.
        bank.SetLFOSpeed(slot, 1 + slot % LayerCount, false, slot);
        bank.SetPerfName(slot, "Gig " + std::to_string(slot));
    }
    std::vector<int> all(BankSize);
    std::iota(all.begin(), all.end(), 0);
    Window->Transfers().Send(1, all);
    ASSERT_TRUE(Window->Transfers().Running());
    const std::size_t heardBefore = Heard.Count();
    int played = 0;
    while (Window->Transfers().Running()) {
        // Runs through notes 36 to 83 and starts again at 36 on the 49th round.
        const auto note = static_cast<std::uint8_t>(36 + played % 48);
        Play({0x90, note, 100});
        Play({0xE0, 0, static_cast<std::uint8_t>(played % 128)});
        Play(ControlChange(1, 64, played % 2 == 0 ? 127 : 0));
        Play({0x80, note, 0});
        ++played;
        Pause(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    EXPECT_GT(played, 100);
    // Note 36 is the first one played, so its note-off shows that playing got through at all.
    EXPECT_TRUE(WaitFor([&] { return HeardMessage({0x80, 36, 0}); }, std::chrono::seconds(2)));
    // Four messages are played in a round, so 200 rounds send 800 and more than 200 must have
    // arrived. The count also takes in the bank's own frames.
    EXPECT_GT(Heard.Count() - heardBefore, static_cast<std::size_t>(played))
        << "the notes reached the instrument meanwhile";
    const UserBankMemory onInstrument = OnInstrument(1);
    for (int slot = 0; slot < BankSize; ++slot) {
        PerformanceRecord record{};
        // The whole record is copied from the editor's bank and compared with the instrument's, so
        // a single byte spoiled by playing in between fails its slot.
        bank.CopyOut(slot, record);
        EXPECT_EQ(onInstrument[static_cast<std::size_t>(slot)], record) << "slot " << slot;
    }
}

} // namespace
} // namespace sonvirelle::testing
