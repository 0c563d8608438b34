#include "AreaTestSupport.h"
#include "BankArea.h"
#include "CommonArea.h"
#include "FaultsTestSupport.h"
#include "WindowOverJack.h"

#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <QElapsedTimer>

#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <iostream>
#include <mutex>
#include <random>

namespace sonvirelle::testing {
namespace {

// Another device wired to the window's MIDI input: a client of its own on the JACK server that
// plays queued events at a fixed pace, as a device sends at a fixed rate. Events that JACK could
// not take are counted, so a test knows the stream was whole.
class JackMidiSource {
public:
    JackMidiSource() {
        Client = jack_client_open(UniqueName("garbage").c_str(), JackNoStartServer, nullptr);
        if (Client == nullptr) {
            return;
        }
        Port = jack_port_register(Client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(Client, &JackMidiSource::Process, this);
        jack_activate(Client);
    }
    ~JackMidiSource() {
        if (Client != nullptr) {
            jack_client_close(Client);
        }
    }
    JackMidiSource(const JackMidiSource&) = delete;
    JackMidiSource& operator=(const JackMidiSource&) = delete;

    // Connects to every input the given output port feeds: the window's input, when the port is
    // the instrument's.
    bool ConnectLike(const std::string& instrumentOutput) {
        if (Client == nullptr || Port == nullptr) {
            return false;
        }
        const char** inputs = jack_port_get_all_connections(
            Client, jack_port_by_name(Client, instrumentOutput.c_str()));
        bool connected = false;
        for (const char** input = inputs; input != nullptr && *input != nullptr; ++input) {
            connected = jack_connect(Client, jack_port_name(Port), *input) == 0 || connected;
        }
        jack_free(inputs);
        return connected;
    }

    // How much goes out in one period: at most Messages events and Bytes bytes, but always one.
    struct Pace {
        int Messages = 1 << 20;
        std::size_t Bytes = 4096;
    };
    void Play(std::deque<Bytes> events, Pace pace) {
        std::lock_guard lock(Mutex);
        Pending = std::move(events);
        Paced = pace;
    }
    Pace MessagesPerSecond(double rate) const {
        return {static_cast<int>(
                    std::ceil(rate * jack_get_buffer_size(Client) / jack_get_sample_rate(Client))),
                std::size_t{1} << 20};
    }
    bool Drained() {
        std::lock_guard lock(Mutex);
        return Pending.empty();
    }
    int Lost() const { return Refused.load(); }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto& source = *static_cast<JackMidiSource*>(self);
        void* buffer = jack_port_get_buffer(source.Port, frames);
        jack_midi_clear_buffer(buffer);
        std::unique_lock lock(source.Mutex, std::try_to_lock);
        if (!lock.owns_lock()) {
            return 0;
        }
        std::size_t count = 0;
        std::size_t bytes = 0;
        while (count < source.Pending.size() && static_cast<int>(count) < source.Paced.Messages &&
               (count == 0 || bytes + source.Pending[count].size() <= source.Paced.Bytes)) {
            bytes += source.Pending[count].size();
            ++count;
        }
        for (std::size_t event = 0; event < count; ++event) {
            const Bytes& message = source.Pending.front();
            const auto at = static_cast<jack_nframes_t>(event * frames / count);
            if (jack_midi_event_write(buffer, at, message.data(), message.size()) != 0) {
                ++source.Refused;
            }
            source.Pending.pop_front();
        }
        return 0;
    }

    jack_client_t* Client = nullptr;
    jack_port_t* Port = nullptr;
    std::mutex Mutex;
    std::deque<Bytes> Pending;
    Pace Paced;
    std::atomic<int> Refused{0};
};

// The performance page and the bank page over JACK, with a second device on the window's input.
class MidiGarbage : public WindowOverJack<AreaWindowTest<CommonArea, BankArea>> {
protected:
    JackOverrunReport Overruns;
    JackMidiSource Source;

    // The instrument drops its 16th answer: the settings request at start-up is the first, so a
    // user-bank receive gets two whole performances and then ends with its time-out.
    void SetUp() override {
        SkipWithoutJack();
        if (IsSkipped()) {
            return;
        }
        StartEmulator({.DropAnswer = 16});
        OpenWindow<CommonArea, BankArea>();
        WaitOutStartupStatus();
        ASSERT_TRUE(WaitFor([&] { return !Window->SystemSetup().Receiving; }));
        ASSERT_TRUE(Source.ConnectLike(EmulatorName + ":" + EmulatorName))
            << "the second device could not be wired to the window's input";
    }

    // Turns knobs with the mouse until the source has played everything, with a pause of 20 ms
    // after each turn; returns the longest time beyond those 20 ms that one turn, its repaint and
    // the incoming MIDI of the pause kept the window from the user.
    qint64 TurnKnobsWhilePlaying() {
        constexpr int PauseMs = 20;
        const std::pair<const char*, int> turns[] = {{"PotiMainPortaTm", 10},
                                                     {"PotiMainPitchBend", 70},
                                                     {"PotiMainPortaTm", 90},
                                                     {"PotiMainPitchBend", 45}};
        qint64 longest = 0;
        int turned = 0;
        while (!Source.Drained() || turned < 4) {
            const auto& [knob, value] = turns[turned % 4];
            QElapsedTimer clock;
            clock.start();
            TurnKnob(knob, value + turned % 7);
            Get<TVurxPoti>(knob).repaint();
            QTest::qWait(PauseMs);
            longest = std::max(longest, clock.elapsed() - PauseMs);
            ++turned;
        }
        return longest;
    }

    std::vector<bool> KeysShown() {
        auto& keyboard = Get<TVurxKeybd>("Keyboard");
        std::vector<bool> down;
        for (int note = 0; note < 128; ++note) {
            down.push_back(keyboard.KeyDown(note));
        }
        return down;
    }

    // Afterwards every knob frame has reached the edit buffer, a user-bank receive brings two
    // whole performances, and a note from the instrument lights one key and its release puts it
    // out. (After a SysEx that never ended the MIDI library holds everything back until the next
    // SysEx end, here the receive's first answer; the input then carries on.)
    void ExpectInputAndOutputStillWork() {
        EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Stored(); }, std::chrono::seconds(5)))
            << "a knob's frame did not reach the instrument";

        OnInstrument([](Zq4nEmulator& instrument) {
            for (int perf = 0; perf < 2; ++perf) {
                const std::string name = SlotName("Recv", perf);
                std::copy(name.begin(), name.end(),
                          instrument.UserBank(2)[static_cast<std::size_t>(perf)].begin());
            }
        });
        Prompts.Errors.clear();
        Click("BtnPageBank");
        Click("BtnBEBankRecvUsr2");
        ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(10)));
        EXPECT_EQ(Prompts.Errors,
                  QStringList(QStringLiteral("Receive-error: Midi data-receive-timeout !")));
        EXPECT_EQ(Bank().GetPerfName(0), "Recv001 ");
        EXPECT_EQ(Bank().GetPerfName(1), "Recv002 ");

        // Note 60 is drawn on the key the octave switch puts it on. A note is sent again until it
        // shows, as a player would press the key again, so that an event the JACK server lost on
        // a busy machine does not count against the window.
        const int key = 60 - 12 * Get<TVurxSlider>("SwitchOctave").PositionReverse();
        auto& keyboard = Get<TVurxKeybd>("Keyboard");
        const auto playUntilShown = [&](std::uint8_t velocity) {
            for (int attempt = 0; attempt < 5; ++attempt) {
                Emulator->Instrument().Send({0x90, 60, velocity});
                if (WaitFor([&] { return keyboard.KeyDown(key) == (velocity != 0); },
                            std::chrono::milliseconds(600))) {
                    return true;
                }
            }
            return false;
        };
        // Garbage may have left that key lit.
        ASSERT_TRUE(playUntilShown(0));
        const std::vector<bool> before = KeysShown();
        EXPECT_TRUE(playUntilShown(100)) << "a note from the instrument was not shown";
        std::vector<bool> expected = before;
        expected[static_cast<std::size_t>(key)] = true;
        EXPECT_EQ(KeysShown(), expected) << "another key changed";
        EXPECT_TRUE(playUntilShown(0)) << "its release was not shown";
    }
};

TEST_F(MidiGarbage, RandomBytesAndAnEndlessSysExAreDroppedWhileTheUserEdits) {
    std::mt19937 random(20261215);
    std::deque<Bytes> events;
    // Random bytes, in events of 1 to 16.
    for (int event = 0; event < 2000; ++event) {
        Bytes bytes(std::uniform_int_distribution<std::size_t>(1, 16)(random));
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        events.push_back(std::move(bytes));
    }
    // A SysEx that never ends: F0, then 100 000 data bytes and no F7.
    for (int event = 0; event < 100; ++event) {
        Bytes bytes(1000);
        std::generate(bytes.begin(), bytes.end(), [&] {
            return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 0x7F)(random));
        });
        if (event == 0) {
            bytes.front() = 0xF0;
        }
        events.push_back(std::move(bytes));
    }
    Source.Play(std::move(events), {});
    const qint64 longestTurn = TurnKnobsWhilePlaying();
    std::cout << "longest knob turn under garbage: " << longestTurn << " ms\n";
    EXPECT_EQ(Source.Lost(), 0);
    EXPECT_LT(longestTurn, 500) << "a knob turn kept the window busy for " << longestTurn << " ms";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    ExpectInputAndOutputStillWork();
}

TEST_F(MidiGarbage, TenThousandMessagesASecondWhileTheUserEdits) {
    // Three seconds of notes, controllers, pitch bend, aftertouch, clock and active sensing,
    // every note switched off again.
    std::deque<Bytes> events;
    for (int message = 0; message < 30000; ++message) {
        const auto value = static_cast<std::uint8_t>(message / 6 % 128);
        switch (message % 6) {
        case 0:
            events.push_back({0x90, value, 100});
            break;
        case 1:
            events.push_back({0x80, value, 0});
            break;
        case 2:
            events.push_back({0xB0, 7, value});
            break;
        case 3:
            events.push_back({0xE0, 0, value});
            break;
        case 4:
            events.push_back({0xD0, value});
            break;
        default:
            events.push_back({static_cast<std::uint8_t>(message % 12 == 5 ? 0xF8 : 0xFE)});
        }
    }
    Source.Play(std::move(events), Source.MessagesPerSecond(10000));
    QElapsedTimer clock;
    clock.start();
    const qint64 longestTurn = TurnKnobsWhilePlaying();
    const qint64 playedMs = clock.elapsed();
    std::cout << "longest knob turn under 10 000 messages/s: " << longestTurn << " ms\n";
    EXPECT_EQ(Source.Lost(), 0);
    EXPECT_GE(playedMs, 2500) << "the stream went faster than 10 000 messages a second";
    EXPECT_LT(longestTurn, 500) << "a knob turn kept the window busy for " << longestTurn << " ms";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    ExpectInputAndOutputStillWork();
}

} // namespace
} // namespace sonvirelle::testing
