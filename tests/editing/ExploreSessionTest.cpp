// Exploring from the editing layer's side: every result reaches the edited slot and the
// instrument through the model and the wire pacer, one history step each, and one undo puts the
// sound back on the instrument.

#include "ExploreSession.h"
#include "Compare.h"
#include "EditingLayerFixture.h"
#include "Morph.h"
#include "WirePacer.h"
#include "Zq4nEmulator.h"

#include <QSettings>
#include <QTemporaryDir>

namespace sonvirelle {
namespace {

// Adds a pacer and an explore session to the editing layer, and starts each test with the
// instrument already holding the edited slot, so that later traffic comes from the test itself.
class Exploring : public EditingLayer {
protected:
    // Declared above Session, which takes a reference to it.
    WirePacer Pacer{Model};
    ExploreSession Session{Model, Steps, Pacer, Library, Prompts, Settings};
    std::vector<std::vector<std::uint8_t>> Sent;

    Exploring() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and a
        // constructor does not allow that.
        EXPECT_TRUE(WaitFor([&] { return !Link.Port().Opening(); }));
        Model.Select(0);
        EXPECT_TRUE(WaitFor([&] { return InstrumentHolds(Slot(1, 0)); }));
        // Installed last, after the instrument has the selected slot, so that Sent leaves out the
        // setup traffic and tests can count messages from zero.
        Link.Port().OnWireMessage = [this](MidiDirection direction,
                                           std::span<const std::uint8_t> message) {
            if (direction == MidiDirection::Out) {
                // The bytes are copied, since a span only points at memory that belongs to the
                // caller.
                Sent.emplace_back(message.begin(), message.end());
            }
        };
    }

    // Compares the whole edit buffer, so a single parameter that went missing on the way is enough
    // to make it false.
    bool InstrumentHolds(const PerformanceRecord& record) {
        bool holds = false;
        Instrument->Instrument().Inspect(
            [&](Zq4nEmulator& instrument) { holds = instrument.EditBuffer() == record; });
        return holds;
    }

    // The edit with one value changed: a second performance to morph toward.
    PerformanceRecord EditWith(Param param, int index, int value) {
        // Changes a copy only; the bank is untouched and nothing is sent.
        PerformanceRecord record = Slot(1, 0);
        WriteParameter(record, Describe(param), index, value);
        return record;
    }
};

TEST_F(Exploring, EachResultIsOneStepThatUndoTakesBackOnTheInstrument) {
    const PerformanceRecord start = Slot(1, 0);
    // Corner 0 is the present edit and corner 1 the same sound with the cutoff of layer 2 at 20,
    // so the morph moves just that value.
    Session.SetCorner(0, Session.TheEdit());
    Session.SetCorner(1, ExploreSource{EditWith(Param::FilterCutoff, 2, 20), QStringLiteral("B")});
    struct Case {
        const char* what;
        std::function<void()> explore;
        const char* step;
    };
    // Every case ends in an undo back to the starting sound, so each begins from the same record
    // and their order does not matter.
    const Case cases[] = {
        {"randomize",
         [&] {
             Session.SetAmount(60);
             Session.Randomize();
         },
         "Randomize 60 %"},
        {"a morph drag",
         [&] {
             // Four positions but one history step: the drag stays open until EndMorph closes it.
             for (const double at : {0.2, 0.5, 0.9, 1.0}) {
                 // Inside a lambda a fatal assertion leaves only the lambda; the checks in the
                 // loop below still run.
                 ASSERT_TRUE(Session.MorphTo(at));
             }
             Session.EndMorph();
         },
         "Morph"},
        {"a climb candidate",
         [&] {
             Session.StartClimb();
             // Candidates are counted from 0 in code and from 1 in the step's name, so index 6
             // becomes "Climb candidate 7".
             ASSERT_TRUE(Session.Pick(6));
         },
         "Climb candidate 7"},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        const std::size_t before = Steps.Steps().Done();
        step.explore();
        EXPECT_NE(Slot(1, 0), start);
        ASSERT_EQ(Steps.Steps().Done(), before + 1);
        EXPECT_EQ(Steps.Steps().NextUndo()->Name, step.step);
        // An idle pacer only means that it has nothing left to hand over; the instrument may still
        // have to take the last message, so both are awaited.
        ASSERT_TRUE(WaitFor([&] { return Pacer.Idle() && InstrumentHolds(Slot(1, 0)); }));
        ASSERT_TRUE(Steps.Undo());
        EXPECT_EQ(Slot(1, 0), start);
        EXPECT_TRUE(WaitFor([&] { return InstrumentHolds(start); }));
    }
}

TEST_F(Exploring, OnlyTheParametersThatChangedAreSent) {
    Session.SetCorner(0, Session.TheEdit());
    Session.SetCorner(1, ExploreSource{EditWith(Param::FilterCutoff, 2, 20), QStringLiteral("B")});
    // Position 1.0 is corner 1 in full, which differs from the edit in one value, hence exactly
    // one message below.
    ASSERT_TRUE(Session.MorphTo(1.0));
    Session.EndMorph();
    ASSERT_TRUE(WaitFor([&] { return Pacer.Idle(); }));
    ASSERT_EQ(Sent.size(), 1u);
    PerformanceRecord expected = Slot(1, 0);
    EXPECT_EQ(ReadParameter(expected, Describe(Param::FilterCutoff), 2), 20);
    EXPECT_TRUE(WaitFor([&] { return InstrumentHolds(expected); }));
}

TEST_F(Exploring, ADragFasterThanTheWireIsCoalescedAndEndsOnItsLastPosition) {
    PerformanceRecord far = Slot(1, 0);
    // Five parameters on every layer go to the low end of their explore band, so each move of the
    // drag touches many values at once.
    for (const Param param : {Param::FilterCutoff, Param::FilterResonance, Param::AEGAttack,
                              Param::AEGDecay, Param::AEGRelease}) {
        for (int layer = 1; layer <= LayerCount; ++layer) {
            WriteParameter(far, Describe(param), layer, ExploreBand(param).Min);
        }
    }
    Session.SetCorner(0, Session.TheEdit());
    Session.SetCorner(1, ExploreSource{far, QStringLiteral("far")});
    // With about twenty values a move, a hundred moves would be some 2000 messages if sent singly;
    // the limit of Moves * 5 below allows fewer than 500.
    constexpr int Moves = 100;
    for (int move = 1; move <= Moves; ++move) {
        // Steps of 0.007 up to 0.7, without running the event loop in between, so the moves come
        // far faster than the wire can carry them.
        ASSERT_TRUE(Session.MorphTo(move * 0.7 / Moves));
    }
    Session.EndMorph();
    // Worked out directly from the two corners, which shows that the slot holds the last position
    // and no rounding left over from the moves before it.
    const PerformanceRecord last = MorphPair(Session.Corner(0)->Record, far, 0.7);
    EXPECT_EQ(Slot(1, 0), last);
    ASSERT_TRUE(WaitFor([&] { return Pacer.Idle(); }));
    // Every move changes about twenty values; sent one by one they would fill the wire for
    // seconds. Coalesced, far fewer frames go, and the last position is what the instrument has.
    EXPECT_LT(Sent.size(), static_cast<std::size_t>(Moves * 5));
    EXPECT_TRUE(WaitFor([&] { return InstrumentHolds(last); }));
    EXPECT_EQ(Steps.Steps().NextUndo()->Name, "Morph");
}

TEST_F(Exploring, FavouritesSurviveARoundAndBackReturnsToTheRoundBefore) {
    Session.StartClimb();
    ASSERT_EQ(Session.Candidates().size(), static_cast<std::size_t>(ExploreSession::RoundSize));
    // A copy, because the next round replaces the session's candidates and this one is compared
    // again after Back.
    const std::vector<PerformanceRecord> first = Session.Candidates();
    EXPECT_FALSE(Session.NextRound()) << "no favourite yet";
    // Chosen out of order on purpose of the check below: the favourites are carried into the next
    // round by index, 2, 9, 14, and not in the order they were picked.
    for (const int favourite : {9, 2, 14}) {
        ASSERT_TRUE(Session.ToggleFavourite(favourite));
    }
    EXPECT_FALSE(Session.ToggleFavourite(5)) << "a fourth favourite";
    ASSERT_TRUE(Session.NextRound());
    EXPECT_EQ(Session.RoundNumber(), 2);
    const std::vector<PerformanceRecord>& second = Session.Candidates();
    EXPECT_EQ(second[0], first[2]);
    EXPECT_EQ(second[1], first[9]);
    EXPECT_EQ(second[2], first[14]);
    EXPECT_TRUE(Session.Favourites().empty());
    // The text counts from 1, so the parents at 2, 9 and 14 read as 3, 10 and 15.
    EXPECT_TRUE(Session.Parentage(4).contains(QStringLiteral("candidates 3, 10, 15 of round 1")));

    // More lengthens the round in place: candidates already shown keep their index, and a second
    // call is refused.
    ASSERT_TRUE(Session.More());
    EXPECT_EQ(Session.Candidates().size(), static_cast<std::size_t>(ExploreSession::MoreRoundSize));
    EXPECT_EQ(Session.Candidates()[2], first[14]) << "the round shown stays";
    EXPECT_FALSE(Session.More());

    // Going back restores the candidates together with their favourites; from round 1 there is
    // nowhere further to go.
    ASSERT_TRUE(Session.Back());
    EXPECT_EQ(Session.Candidates(), first);
    EXPECT_EQ(Session.Favourites(), (std::vector<int>{2, 9, 14}));
    EXPECT_FALSE(Session.Back());
}

TEST_F(Exploring,
       ARandomizeWhileTheOriginalIsComparedWorksOnTheEditAndCompareStillShowsTheOriginal) {
    const PerformanceRecord original = Slot(1, 0);
    Bank(1).SetFilterCutoff(0, 1, false, 10);
    // Closes the cutoff change as a step of its own, so the undo at the end takes back only the
    // randomize.
    Steps.CloseGesture();
    const PerformanceRecord edit = Slot(1, 0);
    Compare compare(Model, Steps);
    ASSERT_TRUE(compare.ShowOriginal());
    Session.SetAmount(50);
    const std::uint64_t seed = Session.Seed();
    // Pressed while the slot holds the original. The edit has to return first, otherwise the
    // result would be built on the wrong sound and one undo could not lead back to the edit.
    Session.Randomize();
    EXPECT_FALSE(compare.ShowingOriginal());
    EXPECT_EQ(Session.Seed(), seed + 1) << "the next press gives another sound";
    const PerformanceRecord result = Slot(1, 0);
    // Randomize leaves the category as it was in the edit.
    EXPECT_EQ(ReadParameter(result, Describe(Param::Category), 0),
              ReadParameter(edit, Describe(Param::Category), 0));
    EXPECT_NE(result, edit);
    EXPECT_TRUE(WaitFor([&] { return Pacer.Idle() && InstrumentHolds(result); }));
    // The original is still the sound from before the first edit, not the edit that was
    // randomized.
    ASSERT_TRUE(compare.ShowOriginal());
    EXPECT_EQ(Slot(1, 0), original);
    compare.PutBackEdit(true);
    EXPECT_EQ(Slot(1, 0), result);
    ASSERT_TRUE(Steps.Undo());
    EXPECT_EQ(Slot(1, 0), edit);
}

TEST_F(Exploring, LockedSectionsAndParametersStayAndTheLocksAreKept) {
    ExploreLocks locks;
    locks.Sections[static_cast<std::size_t>(Section::Layer2)] = true;
    locks.Parameters = {Param::FilterCutoff, Param::ArpTempo};
    Session.SetLocks(locks);
    Session.SetAmount(100);
    const PerformanceRecord start = Slot(1, 0);
    // Several presses at full amount, so a lock that does not hold is unlikely to go unnoticed by
    // chance.
    for (int press = 0; press < 5; ++press) {
        Session.Randomize();
    }
    const PerformanceRecord result = Slot(1, 0);
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        const ParameterDescriptor& row = Describe(slot.param);
        // Covers both kinds of lock, a whole section and a single parameter on any index;
        // parameters outside the locks are not checked.
        if (locks.Kept(slot.param, slot.index)) {
            EXPECT_EQ(ReadParameter(result, row, slot.index), ReadParameter(start, row, slot.index))
                << row.name << " " << slot.index;
        }
    }
    // Locks are stored as one comma-separated text, sections first and then parameters. Reading it
    // back skips unknown names and spaces after a comma.
    EXPECT_EQ(Settings.ExploreLocks, QStringLiteral("layer2,FilterCutoff,ArpTempo"));
    EXPECT_EQ(LoadPreferences().ExploreLocks, Settings.ExploreLocks);
    const ExploreLocks read =
        ExploreSession::LocksFromText(QStringLiteral("layer2, NoSuchThing,FilterCutoff,ArpTempo"));
    EXPECT_EQ(read.Sections, locks.Sections);
    EXPECT_EQ(read.Parameters, locks.Parameters);
}

TEST_F(Exploring, AKeptCandidateAsksBeforeReplacingASlotAndGoesToTheLibraryTagged) {
    QTemporaryDir folder;
    // Declared after the folder, so the library is destroyed before the folder that holds its file
    // is removed.
    LibraryRecorder library{Prompts, folder.filePath(QStringLiteral("library.sqlite"))};
    ExploreSession session{Model, Steps, Pacer, library, Prompts, Settings};
    // Gives the target slot a sound of its own, so that there is something to ask about before it
    // is replaced.
    Bank(1).SetPerfName(5, "Keep");
    Steps.CloseGesture();
    const PerformanceRecord there = Slot(1, 5);
    session.StartClimb();

    Prompts.Answer = false;
    EXPECT_FALSE(session.KeepToSlot(3, 1, 5));
    EXPECT_EQ(Slot(1, 5), there);
    Prompts.Answer = true;
    // Taken after the refused attempt, so the one extra step belongs to the accepted one.
    const std::size_t steps = Steps.Steps().Size();
    ASSERT_TRUE(session.KeepToSlot(3, 1, 5));
    EXPECT_EQ(Slot(1, 5), session.Candidates()[3]);
    EXPECT_EQ(Steps.Steps().Size(), steps + 1);

    ASSERT_TRUE(session.KeepToLibrary(3));
    ASSERT_TRUE(session.KeepToLibrary(3)) << "kept twice: one entry, one tag, one note";
    LibraryQuery query;
    query.Text = QStringLiteral("explored");
    const std::vector<LibraryEntry> found = library.Store().Search(query);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Record, session.Candidates()[3]);
    EXPECT_EQ(found[0].Tags, QStringLiteral("explored"));
    EXPECT_EQ(found[0].Note, session.Parentage(3));
    // Index 3 reads as candidate 4 and slot 0 as slot 1, since the note counts from 1.
    EXPECT_TRUE(found[0].Note.contains(QStringLiteral("(bank A slot 1): candidate 4 of round 1")))
        << found[0].Note.toStdString();
}

} // namespace
} // namespace sonvirelle
