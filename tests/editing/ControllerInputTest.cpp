// The controller keyboard's input without a window: what it plays reaches the instrument, what
// its mapped knobs turn goes through the model, paced, one history step a gesture.

#include "ControllerInput.h"
#include "BuiltInEmulatorBackend.h"
#include "EditSteps.h"
#include "EditingTestSupport.h"
#include "EditorModel.h"
#include "InstrumentLink.h"
#include "LibraryRecorder.h"
#include "Preferences.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "UserBankTransfers.h"
#include "UserPrompts.h"
#include "WirePacer.h"
#include "Zq4nEmulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <numeric>

namespace sonvirelle {
namespace {

using testing::QuietPrompts;
using testing::WaitFor;

using Bytes = std::vector<std::uint8_t>;

// The limit given to WaitFor lies a second beyond ms, so the clock ends the wait and not the
// timeout. The result is dropped: a pause has nothing to report.
void Pause(qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    WaitFor([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// A controller keyboard the test plays: one input device, which can be unplugged.
struct Keys {
    static constexpr const char* Name = "Keys:Keys MIDI 1";
    std::mutex Lock;
    // Empty while no connection is open: OpenInput sets it and the connection's destructor clears
    // it, both under Lock.
    MidiInputHandler Handler;
    bool Present = true;

    // The handler runs with Lock held, so a connection cannot close in the middle of a message.
    // For the same reason the handler must not list, open or close devices on this thread, because
    // the mutex is not recursive. With no handler the message is dropped, as from a closed device.
    void Play(const Bytes& message) {
        std::lock_guard hold(Lock);
        if (Handler) {
            Handler(message);
        }
    }
};

// Shows the shared Keys to ControllerInput as a MIDI system with at most one input. The Keys are
// held by shared_ptr, so the test can keep playing and unplugging the device whichever
// ControllerInput currently owns the backend.
class KeysBackend : public MidiBackend {
public:
    explicit KeysBackend(std::shared_ptr<Keys> keys) : Device(std::move(keys)) {}
    // Unplugging shows only here, as an empty list; the handler of an open connection stays in
    // place until that connection is destroyed.
    std::vector<std::string> InputNames() override {
        std::lock_guard hold(Device->Lock);
        return Device->Present ? std::vector<std::string>{Keys::Name} : std::vector<std::string>{};
    }
    std::vector<std::string> OutputNames() override { return {}; }
    // There is room for one handler, and it is replaced without a check. An earlier connection has
    // to be destroyed first, since its destructor clears whatever handler is set then, even a
    // newer one.
    MidiOpening<MidiInputConnection> OpenInput(const std::string&, const std::string&,
                                               MidiInputHandler handler) override {
        std::lock_guard hold(Device->Lock);
        Device->Handler = std::move(handler);
        return {std::make_unique<Connection>(Device), {}};
    }
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string&, const std::string&) override {
        return {nullptr, {"no outputs"}};
    }

private:
    struct Connection : MidiInputConnection {
        explicit Connection(std::shared_ptr<Keys> keys) : Device(std::move(keys)) {}
        ~Connection() override {
            std::lock_guard hold(Device->Lock);
            Device->Handler = nullptr;
        }
        std::shared_ptr<Keys> Device;
    };
    std::shared_ptr<Keys> Device;
};

// Channels count from 1 as on a front panel, while the status byte counts from 0: Cc(5, 1, 90)
// gives B4 01 5A. Nothing is clamped, so channel must be 1 to 16 and the other two 0 to 127.
Bytes Cc(int channel, int number, int value) {
    return {static_cast<std::uint8_t>(0xB0 + channel - 1), static_cast<std::uint8_t>(number),
            static_cast<std::uint8_t>(value)};
}

// The order of the members matters. InstrumentBackends() runs while Link is initialised and writes
// Instrument, so Instrument must be declared earlier or its own initialiser would reset it to
// null. Input comes last and is therefore destroyed first, while the model, link, steps and pacer
// it was given still exist.
class ControllerInputTest : public ::testing::Test {
protected:
    QuietPrompts Prompts;
    QTemporaryDir Work;
    QString MappingsPath = QDir(Work.path()).filePath(QStringLiteral("controllers.json"));
    // The device is chosen before any ControllerInput exists, so each one made from these settings
    // looks for the test keyboard from the start.
    Preferences Settings = [] {
        Preferences preferences = testing::BuiltInInstrumentSettings();
        preferences.ControllerInDevice = QString::fromLatin1(Keys::Name);
        return preferences;
    }();
    std::shared_ptr<Keys> Keyboard = std::make_shared<Keys>();
    std::vector<Bytes> Sent; // what went to the instrument
    // Borrowed: the backend itself is handed on to Link. Tests use it to look into the emulated
    // instrument's memory.
    BuiltInEmulatorBackend* Instrument = nullptr;
    InstrumentLink Link{InstrumentBackends(), &Prompts, Settings, false};
    EditorModel Model{&Link.Port(), &Prompts};
    EditSteps Steps{Model};
    WirePacer Pacer{Model};
    std::unique_ptr<ControllerInput> Input;

    ControllerInputTest() {
        Link.Attach(Model);
        Steps.Restart();
        // Only outgoing messages are recorded, and each is copied because the span is just a view
        // of the bytes. Tests clear Sent before the part they check, so that traffic from the
        // setup does not count.
        Link.Port().OnWireMessage = [this](MidiDirection direction,
                                           std::span<const std::uint8_t> message) {
            if (direction == MidiDirection::Out) {
                Sent.emplace_back(message.begin(), message.end());
            }
        };
    }

    // The wait for the port is here and not in the constructor because ASSERT_TRUE returns from
    // its function, which a constructor does not allow.
    void SetUp() override {
        ASSERT_TRUE(WaitFor([&] { return !Link.Port().Opening(); }));
        MakeInput();
    }

    void MakeInput() {
        // The old input must go before the new one is built. With the assignment alone, the new
        // connection would set the handler first and the old one's destructor would then clear it,
        // leaving the keyboard mute.
        Input.reset();
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::make_unique<KeysBackend>(Keyboard));
        Input = std::make_unique<ControllerInput>(Model, Link, Steps, Pacer, Settings,
                                                  std::move(backends), MappingsPath);
        ASSERT_TRUE(Input->DeviceOpen());
    }

    std::vector<std::unique_ptr<MidiBackend>> InstrumentBackends() {
        auto backend = std::make_unique<BuiltInEmulatorBackend>();
        // Taken before the move below, after which backend is null.
        Instrument = backend.get();
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::move(backend));
        return backends;
    }

    TPerfBank& Bank() { return Model.State().ActiveBank(); }
    // Reads the selected performance, so the answer can change through Model.Select() as well as
    // through a knob.
    int Cutoff(int layer) { return Bank().GetFilterCutoff(Model.State().ActPerf, layer); }
    // Plays messages as the keyboard's MIDI thread hands them over, and lets them arrive.
    void Play(const std::vector<Bytes>& messages) {
        for (const Bytes& message : messages) {
            Keyboard->Play(message);
        }
        Pause(20);
    }
    // What went to the instrument that is not SysEx.
    std::vector<Bytes> ShortSent() const {
        // Parameter edits and bank data go out as SysEx, starting with F0; leaving those out shows
        // what was played through.
        std::vector<Bytes> found;
        for (const Bytes& message : Sent) {
            if (!message.empty() && message[0] != 0xF0) {
                found.push_back(message);
            }
        }
        return found;
    }
    // Writes a file with this single mapping and makes a new input that loads it. The new input
    // has seen no knob move yet, so call this before the moves a test relies on.
    void Map(ControllerSource source, ControllerMode mode, ParameterTarget target) {
        ControllerMappingsFile file(MappingsPath);
        ASSERT_TRUE(file.Save({{source, mode, target}}));
        MakeInput();
    }
};

const ParameterTarget Cutoff1{Param::FilterCutoff, 1, false};

TEST_F(ControllerInputTest, PassesPlayingToTheInstrumentsChannelAndNothingElse) {
    Sent.clear();
    Play({{0x94, 60, 100},                        // note on, channel 5
          {0x84, 60, 0},                          // note off
          {0xE4, 0x00, 0x50},                     // pitch bend
          Cc(5, 1, 90),                           // modulation
          Cc(5, 64, 127),                         // sustain
          {0xD4, 33},                             // channel aftertouch
          {0xA4, 60, 20},                         // key aftertouch
          {0xC4, 7},                              // program change
          Cc(5, 7, 100),                          // volume: not among what is played through
          {0xF8},                                 // clock
          {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}); // the keyboard's own SysEx
    const std::vector<Bytes> expected{{0x90, 60, 100}, {0x80, 60, 0},  {0xE0, 0x00, 0x50},
                                      Cc(1, 1, 90),    Cc(1, 64, 127), {0xD0, 33},
                                      {0xA0, 60, 20},  {0xC0, 7}};
    EXPECT_EQ(ShortSent(), expected);
    // ShortSent() hides SysEx, so only the count of everything sent can show that none slipped
    // through: eight messages out of the eleven played.
    EXPECT_TRUE(Sent.size() == expected.size()) << "no SysEx of the keyboard's reaches it";

    // Another device, or none: whatever still sounds is let go.
    Sent.clear();
    // An empty name closes the device. Controller 64 at 0 lifts the sustain pedal and 123 turns
    // all notes off, since the closed device can no longer send its own note-offs.
    Input->SetDevice(QString());
    EXPECT_EQ(ShortSent(), (std::vector<Bytes>{Cc(1, 64, 0), Cc(1, 123, 0)}));
    EXPECT_TRUE(Settings.ControllerInDevice.isEmpty());
    Play({{0x90, 61, 100}});
    EXPECT_EQ(ShortSent().size(), 2u) << "nothing comes from a closed device";
}

TEST_F(ControllerInputTest, AnUnpluggedControllerLetsItsNotesGoAndIsOpenedAgainWhenBack) {
    QSignalSpy status(Input.get(), &ControllerInput::Status);
    Play({{0x90, 60, 100}});
    Sent.clear();
    {
        std::lock_guard hold(Keyboard->Lock);
        Keyboard->Present = false;
    }
    // No call tells the input of the change; it has to notice by itself that the name has left
    // InputNames().
    ASSERT_TRUE(WaitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral("Controller gone"));
    EXPECT_EQ(ShortSent(), (std::vector<Bytes>{Cc(1, 64, 0), Cc(1, 123, 0)}));
    {
        std::lock_guard hold(Keyboard->Lock);
        Keyboard->Present = true;
    }
    // The spy has counted since the start of the test: the first status was the loss, the second
    // is the return.
    ASSERT_TRUE(WaitFor([&] { return status.size() == 2; }));
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral("Controller back"));
    Sent.clear();
    Play({{0x90, 62, 100}});
    EXPECT_EQ(ShortSent(), (std::vector<Bytes>{{0x90, 62, 100}}));
}

TEST_F(ControllerInputTest, AKeyboardPluggedInAfterTheStartIsOpenedWhenItAppears) {
    {
        std::lock_guard hold(Keyboard->Lock);
        Keyboard->Present = false;
    }
    // Built by hand because MakeInput() asserts that the device is open, which it cannot be here.
    Input.reset();
    std::vector<std::unique_ptr<MidiBackend>> backends;
    backends.push_back(std::make_unique<KeysBackend>(Keyboard));
    Input = std::make_unique<ControllerInput>(Model, Link, Steps, Pacer, Settings,
                                              std::move(backends), MappingsPath);
    EXPECT_FALSE(Input->DeviceOpen());
    EXPECT_EQ(Input->Device(), QString::fromLatin1(Keys::Name)) << "the choice is kept";
    {
        std::lock_guard hold(Keyboard->Lock);
        Keyboard->Present = true;
    }
    ASSERT_TRUE(WaitFor([&] { return Input->DeviceOpen(); }));
    Sent.clear();
    Play({{0x90, 64, 90}});
    EXPECT_EQ(ShortSent(), (std::vector<Bytes>{{0x90, 64, 90}}));
}

TEST_F(ControllerInputTest, AMappedKnobSetsTheParameterThroughTheModelOneStepAGesture) {
    Bank().SetFilterCutoff(Model.State().ActPerf, 1, false, 64);
    Map({3, false, 74}, ControllerMode::Absolute, Cutoff1);
    // Lets the edit made above settle into the history before the steps are counted, so that it
    // cannot be taken for part of the knob's first gesture.
    Pause(EditSteps::QuietMs + 100);
    const std::size_t stepsBefore = Steps.Steps().Size();
    QSignalSpy announced(&Model, &EditorModel::ParameterChanged);
    Sent.clear();
    // The first position equals the stored 64, so the knob has hold of the value at once and 70
    // and 80 follow as one gesture.
    Play({Cc(3, 74, 64), Cc(3, 74, 70), Cc(3, 74, 80)});
    EXPECT_EQ(Cutoff(1), 80);
    ASSERT_FALSE(announced.isEmpty()) << "the controls follow the model's announcement";
    EXPECT_EQ(announced.last()[2].value<Param>(), Param::FilterCutoff);
    EXPECT_TRUE(ShortSent().empty()) << "a mapped controller is not played through";
    ASSERT_TRUE(WaitFor([&] { return Pacer.Idle(); }));
    Instrument->Instrument().Inspect([](Zq4nEmulator& instrument) {
        // The layer's cutoff lies 17 bytes into its part of the record; the emulator's edit buffer
        // shows that the value really arrived.
        EXPECT_EQ(instrument.EditBuffer()[static_cast<std::size_t>(LayerOffset(1) + 17)], 80);
    });

    // The same knob again after a rest is a second step; each undoes on its own.
    Pause(ControllerInput::GestureEndMs + 100);
    Play({Cc(3, 74, 100), Cc(3, 74, 110)});
    Pause(EditSteps::QuietMs + 100);
    ASSERT_EQ(Steps.Steps().Size(), stepsBefore + 2);
    EXPECT_EQ(Steps.Steps().NextUndo()->Name, "Controller FilterCutoff layer 1");
    // Undo goes back by whole gestures: from 110 to 80 and then to 64, never stopping at 100 or
    // 70.
    Steps.Undo();
    EXPECT_EQ(Cutoff(1), 80);
    Steps.Undo();
    EXPECT_EQ(Cutoff(1), 64);
}

TEST_F(ControllerInputTest, AFastSweepIsCoalescedToTheWireAndEndsWithTheLastValue) {
    Bank().SetFilterCutoff(Model.State().ActPerf, 1, false, 0);
    Map({1, false, 74}, ControllerMode::Absolute, Cutoff1);
    ASSERT_TRUE(WaitFor([&] { return Pacer.Idle(); }));
    const std::int64_t before = Pacer.BytesSent();
    QElapsedTimer clock;
    clock.start();
    for (int value = 0; value < 128; ++value) {
        // Goes straight to the keyboard, as the fixture's Play() would add 20 ms to each position
        // and slow the sweep.
        Keyboard->Play(Cc(1, 74, value));
        Pause(4); // 128 positions in about half a second
    }
    // Idle alone is not enough, because the pacer may also be idle between two positions; the last
    // value must have reached the model too.
    ASSERT_TRUE(WaitFor([&] { return Pacer.Idle() && Cutoff(1) == 127; }));
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const std::int64_t bytes = Pacer.BytesSent() - before;
    // The allowance grows with the time measured, up to the moment the pacer fell idle, so a slow
    // machine does not fail the test; 64 bytes are slack.
    EXPECT_LE(static_cast<double>(bytes), WirePacer::DinBytesPerSecond * seconds + 64)
        << bytes << " bytes in " << seconds << " s";
    Instrument->Instrument().Inspect([](Zq4nEmulator& instrument) {
        EXPECT_EQ(instrument.EditBuffer()[static_cast<std::size_t>(LayerOffset(1) + 17)], 127);
    });
}

TEST_F(ControllerInputTest, LearnsTheNextControllerMovedAndKeepsItInTheFile) {
    QSignalSpy status(Input.get(), &ControllerInput::Status);
    const ControllerTarget volume = ParameterTarget{Param::MasterVolume, 0, false};
    Input->Learn(volume, QStringLiteral("Master volume"));
    EXPECT_TRUE(Input->Learning());
    Sent.clear();
    // Controllers 99 and 98 carry the high and low seven bits of the NRPN number, 1 * 128 + 2 =
    // 130, and data entry on 6 completes the move. The note before them is no controller, so
    // learning passes over it.
    Play({{0x90, 60, 100}, Cc(2, 99, 1), Cc(2, 98, 2), Cc(2, 6, 50)});
    EXPECT_FALSE(Input->Learning());
    EXPECT_EQ(ShortSent(), (std::vector<Bytes>{{0x90, 60, 100}})) << "notes play on meanwhile";
    ASSERT_EQ(Input->Map().SourceOf(volume), (ControllerSource{2, true, 130}));
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral("Learned ch 2 NRPN 130"));
    EXPECT_EQ(ControllerMappingsFile(MappingsPath).Load().Mappings, Input->Map().Mappings());

    // Escape: the next move is not learned.
    Input->Learn(ParameterTarget{Param::ArpTempo, 0, false}, QStringLiteral("Tempo"));
    Input->CancelLearning();
    Play({Cc(1, 20, 5)});
    // The one mapping left is the master volume learned above; controller 20 added none.
    EXPECT_EQ(Input->Map().Mappings().size(), 1u);

    EXPECT_TRUE(Input->Forget(volume));
    EXPECT_TRUE(ControllerMappingsFile(MappingsPath).Load().Mappings.empty());
}

TEST_F(ControllerInputTest, AfterAnotherPerformanceTheKnobWaitsUntilItPassesItsValue) {
    Map({1, false, 74}, ControllerMode::Absolute, Cutoff1);
    Bank().SetFilterCutoff(Model.State().ActPerf, 1, false, 10);
    Play({Cc(1, 74, 10), Cc(1, 74, 30)});
    EXPECT_EQ(Cutoff(1), 30);
    Bank().SetFilterCutoff(5, 1, false, 100);
    Model.Select(5);
    // The knob last stood at 30 and the new performance holds 100. Positions 40 and 90 are still
    // below it and change nothing; 105 passes it and takes hold.
    Play({Cc(1, 74, 40), Cc(1, 74, 90)});
    EXPECT_EQ(Cutoff(1), 100) << "the sound does not jump to where the knob was";
    Play({Cc(1, 74, 105)});
    EXPECT_EQ(Cutoff(1), 105);
}

TEST_F(ControllerInputTest, ButtonsRunTheirActions) {
    ControllerMappingsFile file(MappingsPath);
    ASSERT_TRUE(
        file.Save({{{1, false, 64}, ControllerMode::Absolute, ControllerAction::NextPerformance}}));
    MakeInput();
    QSignalSpy actions(Input.get(), &ControllerInput::Action);
    Sent.clear();
    // The 0 in the middle is the release of the switch and runs nothing, so three messages give
    // two actions.
    Play({Cc(1, 64, 127), Cc(1, 64, 0), Cc(1, 64, 127)});
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0][0].value<ControllerAction>(), ControllerAction::NextPerformance);
    EXPECT_TRUE(ShortSent().empty()) << "a foot switch mapped to an action holds no sustain";
}

// Played between the frames of a whole user-bank send, notes leave every frame whole.
TEST_F(ControllerInputTest, PlayingDuringABankSendLeavesTheBankIntact) {
    LibraryRecorder library{Prompts, QString()};
    UserBankTransfers transfers(Model, Link, Steps, Prompts, Settings, library);
    // Hands incoming SysEx to the transfer while it runs, so that it sees the instrument's
    // answers.
    Link.TransferTakes = [&](int length) { return transfers.HandleSysEx(length); };
    for (int slot = 0; slot < BankSize; ++slot) {
        // Each slot gets its own name and speed, with the layer going round 1 to 4 (slot 5: layer
        // 2, speed 5), so a record that lands in the wrong slot shows up.
        Bank().SetLFOSpeed(slot, 1 + slot % 4, false, slot);
        Bank().SetPerfName(slot, "Slot" + std::to_string(slot));
    }
    std::vector<int> all(BankSize);
    std::iota(all.begin(), all.end(), 0);
    transfers.Send(1, all);
    int note = 0;
    while (transfers.Running()) {
        // Notes run from 36 to 83 and start over, and the bend below stays under 128, so every
        // data byte is valid however long the send takes.
        Keyboard->Play({0x90, static_cast<std::uint8_t>(36 + note % 48), 100});
        Keyboard->Play({0xE0, 0, static_cast<std::uint8_t>(note % 128)});
        Keyboard->Play({0x80, static_cast<std::uint8_t>(36 + note % 48), 0});
        ++note;
        Pause(3);
    }
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join(u'\n').toStdString();
    // Guards the test itself: a send that ended almost at once would have had hardly any playing
    // mixed into it.
    EXPECT_GT(note, 100);
    Instrument->Instrument().Inspect([&](Zq4nEmulator& instrument) {
        for (int slot = 0; slot < BankSize; ++slot) {
            PerformanceRecord record{};
            Bank().CopyOut(slot, record);
            EXPECT_EQ(instrument.UserBank(1)[static_cast<std::size_t>(slot)], record) << slot;
        }
    });
}

} // namespace
} // namespace sonvirelle
