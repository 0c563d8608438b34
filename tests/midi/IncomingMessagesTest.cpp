/*
 * Checks how incoming MIDI bytes are cut into whole messages. SplitIncomingMessages gets one run
 * of bytes and calls back for each message found in it. SplitSysExJoiner keeps state between calls
 * of Take, so a SysEx spread over several events comes out as one, and EventsLost tells it that
 * something is missing between two events. The tests copy the handed-on spans into a list and
 * compare it with the expected one, which checks order as well as content.
 */
#include "IncomingMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace sonvirelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct SplitCase {
    const char* what;
    Bytes given;
    std::vector<Bytes> handedOn;
};

class IncomingMessagesSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(IncomingMessagesSplit, HandsOnWholeMessagesInOrder) {
    std::vector<Bytes> handedOn;
    SplitIncomingMessages(GetParam().given, [&](std::span<const std::uint8_t> message) {
        // The span is only a view of the bytes, so they are copied before the callback returns.
        handedOn.emplace_back(message.begin(), message.end());
    });
    EXPECT_EQ(handedOn, GetParam().handedOn) << GetParam().what;
}

// Real-time bytes such as F8 and FE are handed on as soon as they are met, while a SysEx has to
// wait for its F7: F0 43 F8 10 F7 gives F8 first, then F0 43 10 F7. Another status byte ends
// whatever is unfinished, which is dropped. In F0 00 90 3C F0 01 F7 that happens twice, to the
// SysEx and to the note lacking its second data byte, and only F0 01 F7 is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncomingMessagesSplit,
    ::testing::Values(
        SplitCase{"a whole SysEx", {0xF0, 0x43, 0x10, 0xF7}, {{0xF0, 0x43, 0x10, 0xF7}}},
        SplitCase{"clock inside a SysEx comes out first, the SysEx stays whole",
                  {0xF0, 0x43, 0xF8, 0x10, 0xF7},
                  {{0xF8}, {0xF0, 0x43, 0x10, 0xF7}}},
        SplitCase{"active sensing just before the end",
                  {0xF0, 0x01, 0x02, 0xFE, 0xF7},
                  {{0xFE}, {0xF0, 0x01, 0x02, 0xF7}}},
        SplitCase{"an unfinished SysEx is dropped, the note after it kept",
                  {0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64},
                  {{0x90, 0x3C, 0x64}}},
        SplitCase{"an unfinished SysEx before a whole one",
                  {0xF0, 0x01, 0xF0, 0x43, 0x00, 0xF7},
                  {{0xF0, 0x43, 0x00, 0xF7}}},
        SplitCase{"messages glued after a SysEx",
                  {0xF0, 0x7F, 0xF7, 0xC0, 0x05, 0xB0, 0x07, 0x64},
                  {{0xF0, 0x7F, 0xF7}, {0xC0, 0x05}, {0xB0, 0x07, 0x64}}},
        SplitCase{"a note cut short by a status byte is dropped",
                  {0xF0, 0x00, 0x90, 0x3C, 0xF0, 0x01, 0xF7},
                  {{0xF0, 0x01, 0xF7}}},
        SplitCase{
            "stray data bytes are dropped", {0xF0, 0x01, 0xF7, 0x22, 0x33}, {{0xF0, 0x01, 0xF7}}},
        SplitCase{"only real-time bytes", {0xF0, 0xF8, 0xFA}, {{0xF8}, {0xFA}}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) {
        // Numbered, because test names may not hold the spaces and commas of the descriptions.
        return "Case" + std::to_string(info.index);
    });

// A firmware or sample dump of a megabyte, and a megabyte of F0 bytes with no end (a cut
// cable), pass in time in proportion to their size and leave the message after them whole.
TEST(IncomingMessages, AMegabyteOfSysExIsSplitInOnePass) {
    Bytes firmware(1 << 20, 0x11);
    firmware.front() = 0xF0;
    firmware.back() = 0xF7;
    const Bytes note = {0x90, 0x3C, 0x64};
    // Each F0 starts a new SysEx and drops the one before, so nothing of this run is handed on.
    // Searching for an F7 from every one of the 1,048,576 starts would take about 2^39 steps, far
    // beyond the time limit below.
    Bytes startRun(1 << 20, 0xF0);
    const struct {
        const char* what;
        const Bytes& before;
        // Zero means that nothing comes out of the run itself, so the note is both the first and
        // the last message.
        std::size_t firstLength;
    } cases[] = {{"a whole SysEx", firmware, firmware.size()}, {"a run of F0", startRun, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes given = c.before;
        given.insert(given.end(), note.begin(), note.end());
        std::vector<Bytes> handedOn;
        const auto started = std::chrono::steady_clock::now();
        SplitIncomingMessages(given, [&](std::span<const std::uint8_t> message) {
            handedOn.emplace_back(message.begin(), message.end());
        });
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
        // Stops here on an empty list, since back and front need at least one element.
        ASSERT_FALSE(handedOn.empty());
        EXPECT_EQ(handedOn.back(), note);
        EXPECT_EQ(handedOn.size(), c.firstLength > 0 ? 2u : 1u);
        EXPECT_EQ(handedOn.front().size(), c.firstLength > 0 ? c.firstLength : note.size());
    }
}

// Events as another JACK client passes them on, each one event.
struct JoinCase {
    const char* what;
    std::vector<Bytes> events;
    std::vector<Bytes> handedOn;
};

class SplitSysExJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(SplitSysExJoin, HandsOnWholeMessagesInOrder) {
    // One joiner serves all events of a case, because it carries the unfinished SysEx from one
    // Take to the next.
    SplitSysExJoiner joiner;
    std::vector<Bytes> handedOn;
    for (const Bytes& event : GetParam().events) {
        joiner.Take(event, [&](std::span<const std::uint8_t> message) {
            handedOn.emplace_back(message.begin(), message.end());
        });
    }
    EXPECT_EQ(handedOn, GetParam().handedOn) << GetParam().what;
}

// A SysEx stays open across events until F7 comes or another message starts: F0 43, then F8, then
// 10 F7 gives F8 and F0 43 10 F7. A note or a new F0 drops the open part, and later events pass
// normally. Data bytes with no SysEx open go on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSysExJoin,
    ::testing::Values(JoinCase{"one message per event",
                               {{0x90, 0x3C, 0x64}, {0xF0, 0x43, 0xF7}},
                               {{0x90, 0x3C, 0x64}, {0xF0, 0x43, 0xF7}}},
                      JoinCase{"a SysEx in three parts",
                               {{0xF0, 0x43, 0x10}, {0x63, 0x00}, {0x01, 0xF7}},
                               {{0xF0, 0x43, 0x10, 0x63, 0x00, 0x01, 0xF7}}},
                      JoinCase{"a clock event between the parts comes out apart",
                               {{0xF0, 0x43}, {0xF8}, {0x10, 0xF7}},
                               {{0xF8}, {0xF0, 0x43, 0x10, 0xF7}}},
                      JoinCase{"a note ends an unfinished SysEx, which is dropped",
                               {{0xF0, 0x43, 0x10}, {0x90, 0x3C, 0x64}, {0xB0, 0x07, 0x64}},
                               {{0x90, 0x3C, 0x64}, {0xB0, 0x07, 0x64}}},
                      JoinCase{"a new SysEx ends an unfinished one",
                               {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}},
                               {{0xF0, 0x02, 0xF7}}},
                      JoinCase{"an event with an unfinished SysEx and a note is split at once",
                               {{0xF0, 0x01, 0x90, 0x3C, 0x64}, {0xC0, 0x05}},
                               {{0x90, 0x3C, 0x64}, {0xC0, 0x05}}},
                      JoinCase{"garbage data bytes alone go on as the MIDI system gave them",
                               {{0x12, 0x34}},
                               {{0x12, 0x34}}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(SplitSysExJoin, DropsASysExThatNeverEnds) {
    SplitSysExJoiner joiner;
    std::vector<Bytes> handedOn;
    const auto keep = [&](std::span<const std::uint8_t> message) {
        handedOn.emplace_back(message.begin(), message.end());
    };
    joiner.Take(Bytes{0xF0, 0x43}, keep);
    const Bytes data(64 * 1024, 0x11);
    // Feeds at least twice LongestJoined, so the joiner has to give up on the SysEx while its data
    // is still coming.
    for (std::size_t taken = 0; taken < 2 * SplitSysExJoiner::LongestJoined; taken += data.size()) {
        joiner.Take(data, keep);
    }
    // Giving up must not make the joiner forget that it is inside a SysEx, or 22 and 33 could go
    // on like the lone data bytes in the table above. Only F8 comes out here. The next event
    // closes the SysEx with F7, after which C0 05 is an ordinary message.
    joiner.Take(Bytes{0x22, 0xF8, 0x33}, keep);
    joiner.Take(Bytes{0x22, 0xF7, 0xC0, 0x05}, keep);
    joiner.Take(Bytes{0xF0, 0x01, 0xF7}, keep);
    EXPECT_EQ(handedOn, (std::vector<Bytes>{{0xF8}, {0xC0, 0x05}, {0xF0, 0x01, 0xF7}}))
        << "the endless SysEx goes to its end, a clock byte inside it is kept, what follows is "
           "whole";
}

// Events lost between two others (the backend could not keep up) leave a SysEx with a part
// missing: what stands on either side of the gap is never joined into one.
TEST(SplitSysExJoin, NeverJoinsAcrossLostEvents) {
    // In the first case joining would make F0 43 10 01 F7, which looks whole but lacks its middle.
    // In the second nothing is open, yet after the loss the data bytes count as the rest of a
    // SysEx and are dropped up to F7.
    const struct {
        const char* what;
        std::vector<Bytes> before, after;
        std::vector<Bytes> handedOn;
    } cases[] = {
        {"a middle part was lost: the SysEx is dropped, the note after it kept",
         {{0xF0, 0x43, 0x10}},
         {{0x01, 0xF7}, {0x90, 0x3C, 0x64}},
         {{0x90, 0x3C, 0x64}}},
        {"the first part was lost: the rest is dropped up to its end, a clock byte in it kept",
         {},
         {{0x63, 0xF8, 0x00}, {0x01, 0xF7, 0xC0, 0x05}},
         {{0xF8}, {0xC0, 0x05}}},
        {"whole messages on both sides go on as they are",
         {{0x90, 0x3C, 0x64}},
         {{0xF0, 0x01, 0xF7}},
         {{0x90, 0x3C, 0x64}, {0xF0, 0x01, 0xF7}}},
    };
    for (const auto& c : cases) {
        SplitSysExJoiner joiner;
        std::vector<Bytes> handedOn;
        const auto keep = [&](std::span<const std::uint8_t> message) {
            handedOn.emplace_back(message.begin(), message.end());
        };
        for (const Bytes& event : c.before) {
            joiner.Take(event, keep);
        }
        // Has to be called between the events on either side of the gap, since it affects how the
        // next ones are read.
        joiner.EventsLost();
        for (const Bytes& event : c.after) {
            joiner.Take(event, keep);
        }
        EXPECT_EQ(handedOn, c.handedOn) << c.what;
    }
}

} // namespace
} // namespace sonvirelle
