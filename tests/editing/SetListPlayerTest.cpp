// The set-list player without a window: the port over a made-up MIDI system that records what
// leaves it, and an emulated instrument that takes those messages, so that what the instrument
// would hold after each step is known.

#include "SetListPlayer.h"
#include "EditSteps.h"
#include "EditorModel.h"
#include "FakeMidiBackend.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "Zq4nEmulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace sonvirelle {
namespace {

using testing::FakeMidiBackend;

PerformanceRecord Named(const std::string& name, int variant) {
    PerformanceRecord record = MakeInitPerf();
    for (std::size_t i = 0; i < NameLength; ++i) {
        record[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
    record[LayerOffset(2) + 7] = static_cast<std::uint8_t>(variant);
    return record;
}

LibraryEntry Entry(qint64 id, const std::string& name, int variant) {
    LibraryEntry entry;
    entry.Id = id;
    entry.Record = Named(name, variant);
    entry.Name = QString::fromStdString(name);
    return entry;
}

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

class SetListPlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMidiBackend::Shared> Wire = std::make_shared<FakeMidiBackend::Shared>();
    TVurxMidiPort Port{Backends()};
    EditorModel Model{&Port, nullptr};
    EditSteps Steps{Model};
    SetListPlayer Player{Model, Steps, Port};
    const SetList Gig{
        7, "Gig", {Entry(1, "Organ", 1), Entry(2, "Strings", 2), Entry(1, "Organ", 1)}};

    SetListPlayerTest() {
        Model.State().ActPerf = 4;
        Steps.Restart();
    }
    std::vector<std::unique_ptr<MidiBackend>> Backends() {
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::make_unique<FakeMidiBackend>(
            std::vector<std::string>{"Synth"}, std::vector<std::string>{"Synth"}, Wire));
        return backends;
    }
    PerformanceRecord Edited() {
        PerformanceRecord record{};
        Model.State().ActiveBank().CopyOut(4, record);
        return record;
    }
    // What an instrument holds after everything that left the port.
    PerformanceRecord Instrument() {
        Zq4nEmulator instrument;
        std::lock_guard lock(Wire->Mutex);
        for (const testing::Bytes& message : Wire->Sent) {
            instrument.Receive(message);
        }
        return instrument.EditBuffer();
    }
    std::size_t SentCount() {
        std::lock_guard lock(Wire->Mutex);
        return Wire->Sent.size();
    }
};

TEST_F(SetListPlayerTest, EachStepPutsTheEntryIntoTheEditedSlotAsOneStepAndSendsItWhole) {
    Port.SetMidiDevices("Synth", "Synth");
    const PerformanceRecord before = Edited();
    QSignalSpy status(&Player, &SetListPlayer::Status);
    ASSERT_TRUE(Player.Start(Gig));
    const struct {
        std::function<bool()> step;
        bool moved;
        int position;
        const char* next; // the entry shown as the next one
    } steps[] = {
        {[] { return true; }, true, 0, "Strings"},
        {[this] { return Player.Next(); }, true, 1, "Organ"},
        {[this] { return Player.Next(); }, true, 2, nullptr},
        {[this] { return Player.Next(); }, false, 2, nullptr}, // the end: stays
        {[this] { return Player.Previous(); }, true, 1, "Organ"},
        {[this] { return Player.GoTo(1); }, true, 1, "Organ"}, // the same again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        const std::size_t sentBefore = SentCount();
        EXPECT_EQ(step.step(), step.moved);
        EXPECT_EQ(Player.Position(), step.position);
        const LibraryEntry& entry = Gig.Entries[static_cast<std::size_t>(step.position)];
        EXPECT_EQ(Edited(), entry.Record);
        EXPECT_EQ(Instrument(), entry.Record);
        EXPECT_EQ(Player.Sending(), SetListPlayer::Delivery::Sent);
        EXPECT_EQ(Player.Following() != nullptr ? Player.Following()->Name.toStdString() : "",
                  step.next != nullptr ? step.next : "");
        if (step.moved && step.position != 0) {
            EXPECT_EQ(SentCount() - sentBefore, 7u) << "the seven dumps, nothing else";
        }
    }
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status[0][0].toString(), "End of the set");
    // Each step is one step of the history, named after the entry; undoing them all brings the
    // edit back, and the instrument follows.
    ASSERT_NE(Steps.Steps().NextUndo(), nullptr);
    EXPECT_EQ(Steps.Steps().NextUndo()->Name, "Set list 2: Strings");
    for (int undo = 0; undo < 4; ++undo) {
        ASSERT_TRUE(Steps.Undo().has_value());
    }
    EXPECT_EQ(Edited(), before);
    EXPECT_EQ(Instrument(), before);
}

TEST_F(SetListPlayerTest, ItIsSentOnlyWhenTheLastFrameHasLeftThePort) {
    // A MIDI system whose devices open slowly, as JACK's do: what is sent meanwhile waits.
    Wire->OpenDelay = std::chrono::milliseconds(200);
    Port.SetMidiDevices("Synth", "Synth");
    ASSERT_TRUE(Port.Opening());
    QSignalSpy delivery(&Player, &SetListPlayer::DeliveryChanged);
    ASSERT_TRUE(Player.Start(Gig));
    EXPECT_EQ(Player.Sending(), SetListPlayer::Delivery::Sending);
    EXPECT_EQ(SentCount(), 0u);
    ASSERT_TRUE(WaitFor([&] { return Player.Sending() != SetListPlayer::Delivery::Sending; }));
    EXPECT_EQ(Player.Sending(), SetListPlayer::Delivery::Sent);
    EXPECT_EQ(SentCount(), 7u);
    EXPECT_EQ(Instrument(), Gig.Entries[0].Record);
    EXPECT_EQ(delivery.size(), 2);

    // The output fails on a frame: not sent, and said so; the next step sends whole again.
    Wire->NextSendError = "the device went away";
    Port.MidiErrorWarnings = false;
    QSignalSpy status(&Player, &SetListPlayer::Status);
    ASSERT_TRUE(Player.Next());
    EXPECT_EQ(Player.Sending(), SetListPlayer::Delivery::NotSent);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0][0].toString(), "Not sent");
    ASSERT_TRUE(Player.GoTo(1));
    EXPECT_EQ(Player.Sending(), SetListPlayer::Delivery::Sent);
    EXPECT_EQ(Instrument(), Gig.Entries[1].Record);

    // No output at all: the entry is in the edit, and nothing claims it reached the instrument.
    Port.SetMidiOutDevice(QString());
    ASSERT_TRUE(Player.Next());
    EXPECT_EQ(Edited(), Gig.Entries[2].Record);
    EXPECT_EQ(Player.Sending(), SetListPlayer::Delivery::NotSent);
}

TEST_F(SetListPlayerTest, NothingMovesWhileTheEditorIsBusyOrForAnEmptyList) {
    Port.SetMidiDevices("Synth", "Synth");
    ASSERT_TRUE(Player.Start(Gig));
    bool busy = true;
    Player.Busy = [&] { return busy; };
    const std::size_t sent = SentCount();
    EXPECT_FALSE(Player.Next());
    EXPECT_FALSE(Player.Previous());
    EXPECT_EQ(Player.Position(), 0);
    EXPECT_EQ(SentCount(), sent);
    EXPECT_EQ(Edited(), Gig.Entries[0].Record);
    busy = false;
    EXPECT_TRUE(Player.Next());

    EXPECT_FALSE(Player.Start(SetList{8, "Empty", {}}));
    EXPECT_EQ(Player.Playing().Name, "Gig") << "the set being played stays";
    EXPECT_EQ(Player.Position(), 1);
}

} // namespace
} // namespace sonvirelle
