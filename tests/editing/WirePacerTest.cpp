// The pacer between bursts of edits and the MIDI cable: what it hands to the port, how fast, and
// that the last value always arrives.

#include "WirePacer.h"
#include "EditorModel.h"
#include "MidiLink.h"
#include "TPerfBank.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace sonvirelle {
namespace {

using Frame = std::vector<std::uint8_t>;

// Takes the place of the port and keeps each frame with the time it was handed over, so tests can
// check contents and rate alike.
class CapturingLink : public MidiLink {
public:
    struct Sent {
        qint64 AtMs;
        Frame Bytes;
    };
    std::vector<Sent> Frames;
    QElapsedTimer Clock;

    CapturingLink() { Clock.start(); }
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        // Copies the bytes, as the span is only borrowed from the caller.
        Frames.push_back({Clock.elapsed(), Frame(message.begin(), message.end())});
    }
    void ReleaseSysEx(std::span<std::uint8_t>) override {}

    // The most bytes handed within any one second.
    int BusiestSecond() const {
        // Opens a one-second window at each frame and adds up what falls inside. Frames at 0, 400
        // and 1000 ms give a first window of two frames, because the end is exclusive. Windows
        // starting at a frame are enough, as the busiest second can always be moved to begin at
        // one.
        int most = 0;
        for (std::size_t first = 0; first < Frames.size(); ++first) {
            int bytes = 0;
            for (std::size_t each = first;
                 each < Frames.size() && Frames[each].AtMs < Frames[first].AtMs + 1000; ++each) {
                bytes += static_cast<int>(Frames[each].Bytes.size());
            }
            most = std::max(most, bytes);
        }
        return most;
    }
};

class PacedModel : public ::testing::Test {
protected:
    CapturingLink Port;
    EditorModel Model{&Port, nullptr};
    WirePacer Pacer{Model};

    TPerfBank& Bank() { return Model.State().ActiveBank(); }
    int Slot() const { return Model.State().ActPerf; }

    // What the bank itself sends for a parameter as the slot now holds it.
    Frame FrameOf(Param param, int index) {
        // Lets the bank send straight to the port, takes a copy of that frame and cuts the record
        // back to its old length, so asking does not disturb frame counts or the sum of bytes.
        const std::size_t before = Port.Frames.size();
        Bank().SendParameter(param, Slot(), index);
        Frame frame = Port.Frames.at(before).Bytes;
        Port.Frames.resize(before);
        return frame;
    }

    // Runs the event loop in short turns so that the pacer's timers can fire. It gives up silently
    // when patience runs out; the checks that follow have to notice.
    void WaitUntilSent(int patienceMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!Pacer.Idle() && clock.elapsed() < patienceMs) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    void SetCutoff(int value) {
        // The quiet write changes the bank without sending, and the mark then tells the pacer
        // which parameter to send. Without the mark the instrument would never hear of the change.
        Pacer.WriteQuietly([&] { Bank().SetFilterCutoff(Slot(), 1, false, value); });
        Pacer.Mark(Param::FilterCutoff, 1);
    }
};

TEST_F(PacedModel, AQuietWriteSendsNothingUntilMarkedAndTheFirstMarkLeavesAtOnce) {
    Pacer.WriteQuietly([&] { Bank().SetFilterCutoff(Slot(), 1, false, 20); });
    EXPECT_TRUE(Port.Frames.empty());
    Pacer.Mark(Param::FilterCutoff, 1);
    ASSERT_EQ(Port.Frames.size(), 1U) << "an idle wire takes the first frame without waiting";
    const Frame expected = FrameOf(Param::FilterCutoff, 1);
    EXPECT_EQ(Port.Frames[0].Bytes, expected);
    EXPECT_TRUE(Pacer.Idle());
}

TEST_F(PacedModel, ASweepFasterThanTheWireIsCoalescedKeepsToItsRateAndEndsWithTheLastValue) {
    // 128 positions in a fifth of a second, twice what the cable carries: a fast mouse drag.
    QElapsedTimer clock;
    clock.start();
    for (int value = 0; value < 128; ++value) {
        SetCutoff(value);
        // Holds each value back until its share of 200 ms has passed: value 63 lasts until 100 ms
        // and value 127 until 200 ms.
        while (clock.elapsed() < (value + 1) * 200 / 128) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    WaitUntilSent();
    ASSERT_FALSE(Port.Frames.empty());
    const Frame last = FrameOf(Param::FilterCutoff, 1);
    EXPECT_EQ(Port.Frames.back().Bytes, last) << "the last position reaches the instrument";
    EXPECT_LE(Port.BusiestSecond(), WirePacer::DinBytesPerSecond);
    EXPECT_LT(Port.Frames.size(), 128U) << "positions the wire had no room for were coalesced";
    // The pacer's own count must equal the bytes the link received; the frame fetched for
    // comparison above went around the pacer and was removed from the record.
    EXPECT_EQ(Pacer.BytesSent(), [&] {
        std::int64_t bytes = 0;
        for (const auto& frame : Port.Frames) {
            bytes += static_cast<std::int64_t>(frame.Bytes.size());
        }
        return bytes;
    }());
}

TEST_F(PacedModel, DifferencesAreSentAsChangesOrAsTheSevenDumpsWhicheverIsShorter) {
    // The state before the write, against which MarkDifferences finds what has to be sent.
    PerformanceRecord before{};
    Bank().CopyOut(Slot(), before);

    Pacer.WriteQuietly([&] {
        Bank().SetFilterCutoff(Slot(), 2, false, 99);
        Bank().SetPerfName(Slot(), "Morphed");
    });
    Pacer.MarkDifferences(before);
    WaitUntilSent();
    ASSERT_EQ(Port.Frames.size(), 2U) << "one change and the name";
    const Frame cutoff = FrameOf(Param::FilterCutoff, 2);
    // The cutoff is the second frame, so the name went out first.
    EXPECT_EQ(Port.Frames[1].Bytes, cutoff);

    // A whole other sound: every layer's every parameter moved.
    Port.Frames.clear();
    // Taken afresh, so the changes already sent are not counted as differences again.
    Bank().CopyOut(Slot(), before);
    Pacer.WriteQuietly([&] {
        for (int layer = 1; layer <= 4; ++layer) {
            for (const ParameterDescriptor& row : ParameterCatalogue()) {
                // Parameters with a single possible value are passed over, as they cannot move.
                if (row.scope == Scope::Layer && row.MaximumValue() > row.MinimumValue()) {
                    const int now = Bank().GetParam(row.param, Slot(), layer);
                    // Moves every value by one and stays in range: a value at its minimum goes up,
                    // any other goes down.
                    Bank().SetParam(row.param, Slot(), layer, false,
                                    now == row.MinimumValue() ? now + 1 : now - 1);
                }
            }
        }
    });
    Pacer.MarkDifferences(before);
    WaitUntilSent();
    EXPECT_EQ(Port.Frames.size(), static_cast<std::size_t>(BlockCount))
        << "the seven dumps were shorter than the changes";
}

TEST_F(PacedModel, AFlushSendsWhatWaitsAtOnce) {
    // The event loop does not run between these writes, so the pacer cannot work off what is
    // waiting, and some of it is still there for the flush.
    for (int value = 0; value < 40; ++value) {
        SetCutoff(value);
    }
    ASSERT_FALSE(Pacer.Idle());
    Pacer.Flush();
    EXPECT_TRUE(Pacer.Idle());
    // Built from the slot as it stands, which holds 39, the last value written.
    const Frame last = FrameOf(Param::FilterCutoff, 1);
    EXPECT_EQ(Port.Frames.back().Bytes, last);
}

} // namespace
} // namespace sonvirelle
