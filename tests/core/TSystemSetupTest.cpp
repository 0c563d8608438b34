/*
 * Tests TSystemSetup in both directions: its setters store a controller number and send it, and
 * RequestSettings asks for a block that HandleSysEx then reads into the same fields. A reply
 * counts only while Receiving is true, so a request has to come before the frame. The fixture
 * queues incoming frames on the fake link and records the callbacks as counts and status texts.
 * Replies of the wrong length, replies nobody asked for and a setup without a port are covered as
 * well.
 */
#include "TSystemSetup.h"
#include "FakeMidiLink.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::FakeMidiLink;
using testing::Hex;
using testing::ToHex;

// The callbacks write into the members below, and since each test gets a new fixture, the counts
// and texts start empty.
class SystemSetup : public ::testing::Test {
protected:
    FakeMidiLink link;
    TSystemSetup setup{&link};
    std::vector<std::pair<std::string, std::string>> statuses;
    int done = 0;
    int shortBlocks = 0;

    void SetUp() override {
        setup.OnStatus = [this](TSystemSetup&, const std::string& line1, const std::string& line2) {
            statuses.emplace_back(line1, line2);
        };
        setup.OnReceiveDone = [this](TSystemSetup&) { ++done; };
        setup.OnShortBlock = [this](TSystemSetup&) { ++shortBlocks; };
    }

    // Hands one incoming SysEx to the setup the way the port does.
    void Receive(const testing::Bytes& frame) {
        // The frame must be queued before HandleSysEx runs, because the call passes only a length
        // and the bytes have to come from the link.
        link.Incoming.push_back(frame);
        setup.HandleSysEx(static_cast<int>(frame.size()));
    }

    // Builds a 37-byte reply: nine bytes of start, 26 data bytes (the 1A in the start), a check
    // byte and F7. The text gives bytes 21 to 33, which must be 13 values, and the rest of the
    // data is zero. A field sits at its parameter address plus 9, so address 0C is byte 21 and
    // address 18 is byte 33.
    static testing::Bytes SystemBlock(const std::string& bytes21to33) {
        testing::Bytes frame = Hex("F0 43 00 63 00 1A 50 00 00");
        frame.resize(21, 0x00);
        const auto tail = Hex(bytes21to33);
        frame.insert(frame.end(), tail.begin(), tail.end());
        frame.resize(35, 0x00);
        frame.push_back(0x00); // check byte, never examined
        frame.push_back(0xF7);
        return frame;
    }
};

TEST_F(SystemSetup, StartsIdleWithControllersAtZero) {
    EXPECT_FALSE(setup.Receiving);
    EXPECT_EQ(setup.MWControlNo, 0);
    EXPECT_EQ(setup.SceneMorphByFC, 0);
    EXPECT_EQ(setup.GetKnobControlNo(8), 0);
}

TEST_F(SystemSetup, EachSetterStoresAndSendsAtItsAddress) {
    struct Case {
        std::function<void()> set;
        std::function<int()> stored;
        const char* frame;
    };
    // Each case pairs a setter with a read of the field it should change. The startup parameter
    // has no field read here, so its reader returns the 3 that the frame carries. Knob n is sent
    // to address 0E + n, which makes knob 5 address 13.
    const Case cases[] = {
        {[&] { setup.SendStartupParam(); }, [] { return 3; }, "F0 43 10 63 50 00 06 03 F7"},
        {[&] { setup.SetMWControlNo(2); }, [&] { return setup.MWControlNo; },
         "F0 43 10 63 50 00 0C 02 F7"},
        {[&] { setup.SetFootCtrlNo(4); }, [&] { return setup.FootCtrlNo; },
         "F0 43 10 63 50 00 0D 04 F7"},
        {[&] { setup.SetFootVolNo(7); }, [&] { return setup.FootVolNo; },
         "F0 43 10 63 50 00 0E 07 F7"},
        {[&] { setup.SetKnobControlNo(1, 9); }, [&] { return setup.GetKnobControlNo(1); },
         "F0 43 10 63 50 00 0F 09 F7"},
        {[&] { setup.SetKnobControlNo(5, 81); }, [&] { return setup.GetKnobControlNo(5); },
         "F0 43 10 63 50 00 13 51 F7"},
        {[&] { setup.SetKnobControlNo(8, 18); }, [&] { return setup.GetKnobControlNo(8); },
         "F0 43 10 63 50 00 16 12 F7"},
        {[&] { setup.SetFootSwNo(65); }, [&] { return setup.FootSwNo; },
         "F0 43 10 63 50 00 17 41 F7"},
        {[&] { setup.SetSceneMorphByFC(1); }, [&] { return setup.SceneMorphByFC; },
         "F0 43 10 63 50 00 18 01 F7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Clearing first lets the size check prove that one call sends exactly one frame.
        link.Sent.clear();
        c.set();
        ASSERT_EQ(link.Sent.size(), 1u);
        EXPECT_EQ(ToHex(link.Sent[0]), c.frame);
        // Byte 7 of a parameter frame is its data byte, so the stored value is compared with the
        // one that was sent.
        EXPECT_EQ(c.stored(), Hex(c.frame)[7]);
    }
}

TEST_F(SystemSetup, KnobNumbersOutsideOneToEightAreIgnored) {
    setup.SetKnobControlNo(0, 5);
    setup.SetKnobControlNo(9, 5);
    EXPECT_TRUE(link.Sent.empty());
    EXPECT_EQ(setup.GetKnobControlNo(9), 0);
}

TEST_F(SystemSetup, ResetControllersSendsThirteenFramesInOrder) {
    setup.ResetControllers();
    // The order is part of the expectation: the five single controllers come first, including 17
    // and 18, and then the eight knobs at 0F to 16. The addresses therefore do not simply rise.
    const std::vector<std::string> lows = {"0C 01", "0D 10", "0E 0B", "17 40", "18 00",
                                           "0F 49", "10 50", "11 48", "12 11", "13 51",
                                           "14 4A", "15 47", "16 12"};
    ASSERT_EQ(link.Sent.size(), lows.size());
    for (std::size_t i = 0; i < lows.size(); ++i) {
        EXPECT_EQ(ToHex(link.Sent[i]), "F0 43 10 63 50 00 " + lows[i] + " F7");
    }
    EXPECT_EQ(setup.MWControlNo, 1);
    EXPECT_EQ(setup.FootCtrlNo, 16);
    EXPECT_EQ(setup.FootVolNo, 11);
    EXPECT_EQ(setup.FootSwNo, 64);
    EXPECT_EQ(setup.SceneMorphByFC, 0);
    const std::array<std::uint8_t, 8> knobs = {73, 80, 72, 17, 81, 74, 71, 18};
    EXPECT_EQ(setup.KnobControlNo, knobs);
}

TEST_F(SystemSetup, RequestAsksOnceUntilAnswered) {
    setup.RequestSettings();
    // The second call finds Receiving already true, so it sends no frame and reports no status.
    setup.RequestSettings();
    ASSERT_EQ(link.Sent.size(), 1u);
    EXPECT_EQ(ToHex(link.Sent[0]), "F0 43 20 63 50 00 00 F7");
    EXPECT_TRUE(setup.Receiving);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0],
              std::make_pair(std::string("Receiving"), std::string("System settings")));
}

TEST_F(SystemSetup, SystemBlockSetsTheControllerFields) {
    setup.RequestSettings();
    // The values are hexadecimal: 10 to 17 are the knob numbers 16 to 23, and 40 is foot switch
    // number 64. The check byte is zero and the block is still accepted.
    Receive(SystemBlock("02 04 07 10 11 12 13 14 15 16 17 40 01"));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(setup.Receiving);
    EXPECT_EQ(setup.MWControlNo, 2);
    EXPECT_EQ(setup.FootCtrlNo, 4);
    EXPECT_EQ(setup.FootVolNo, 7);
    const std::array<std::uint8_t, 8> knobs = {16, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(setup.KnobControlNo, knobs);
    EXPECT_EQ(setup.FootSwNo, 64);
    EXPECT_EQ(setup.SceneMorphByFC, 1);
    EXPECT_EQ(link.Releases, 1);
}

TEST_F(SystemSetup, OtherLengthsEndTheRequestWithoutTouchingTheFields) {
    struct Case {
        std::size_t length;
        int shortBlocks;
        bool wrongSize;
    };
    // Only 37 bytes are taken as settings, so 36 and 38 test both sides of that length. A 15-byte
    // frame is reported through OnShortBlock instead of the size message, and either way the
    // request is over.
    const Case cases[] = {
        {15, 1, false}, {36, 0, true}, {38, 0, true}, {0, 0, true}, {4000, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        shortBlocks = 0;
        statuses.clear();
        // This marker would be overwritten with 0x22, which is 34, if bytes of the rejected frame
        // reached the fields.
        setup.MWControlNo = 9;
        // Asking again on every pass works only because the reply before it has cleared Receiving,
        // which the loop checks each time.
        setup.RequestSettings();
        testing::Bytes frame(c.length, 0x22);
        Receive(frame);
        EXPECT_FALSE(setup.Receiving);
        EXPECT_EQ(setup.MWControlNo, 9);
        EXPECT_EQ(shortBlocks, c.shortBlocks);
        EXPECT_EQ(!statuses.empty() && statuses.back().first == "Wrong blocksize!", c.wrongSize);
        EXPECT_EQ(done, 0);
    }
}

TEST_F(SystemSetup, UnrequestedSysExIsDroppedAndInputKeepsWorking) {
    // No request is open, so the block is dropped, yet the input buffer must still be released for
    // the next frame to come in.
    Receive(SystemBlock("02 04 07 10 11 12 13 14 15 16 17 40 01"));
    EXPECT_EQ(link.Releases, 1) << "the port's input buffer is given back";
    EXPECT_EQ(setup.MWControlNo, 0);
    EXPECT_EQ(done, 0);

    setup.RequestSettings();
    Receive(SystemBlock("05 04 07 10 11 12 13 14 15 16 17 40 01"));
    EXPECT_EQ(setup.MWControlNo, 5);
    EXPECT_EQ(done, 1);
}

TEST(SystemSetupWithoutPort, SendsAndReceivesNothingButStillStores) {
    TSystemSetup setup(nullptr);
    setup.SetFootSwNo(64);
    setup.RequestSettings();
    // The length is that of a valid reply, so it is the missing port that keeps anything from
    // being read.
    setup.HandleSysEx(37);
    EXPECT_EQ(setup.FootSwNo, 64);
    EXPECT_FALSE(setup.Receiving);
}

} // namespace
} // namespace sonvirelle
