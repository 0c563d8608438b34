/*
 * Drives a TPerfBank against a FakeMidiLink and compares the bytes it sends with frames written
 * out in hex. A setter stores its value in a slot and sends a parameter change, BuildBulkDump
 * frames one block of the working record that LoadActive fills, and RequestBlock sends a short
 * frame asking for a block. The link keeps what was sent in Sent, so a test reads the newest frame
 * from its end. BulkDumpIntact is checked without the fixture, on copies of one frame that are
 * damaged in different ways.
 */
#include "FakeMidiLink.h"
#include "TPerfBank.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::FakeMidiLink;
using testing::Hex;
using testing::ToHex;

class Frames : public ::testing::Test {
protected:
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank{&link, workspace};

    // Gives an empty string when nothing was sent, so a missing frame fails the comparison instead
    // of calling back() on an empty list.
    std::string LastSent() const { return link.Sent.empty() ? "" : ToHex(link.Sent.back()); }
};

TEST_F(Frames, ParameterChangesCarryAddressAndDataBytes) {
    struct Case {
        const char* what;
        std::function<void(TPerfBank&)> set;
        const char* frame;
    };
    // After F0 43 10 63 come three address bytes and then the value. Tempo 200 is split into
    // seven-bit parts, 1 * 128 + 72, giving 01 48, while detune 200 (0xC8) travels as two nibbles,
    // 0C 08.
    const Case cases[] = {
        {"master volume 100", [](TPerfBank& b) { b.SetMasterVolume(0, 100); },
         "F0 43 10 63 60 00 09 64 F7"},
        {"arpeggio tempo 200", [](TPerfBank& b) { b.SetArpTempo(0, 200); },
         "F0 43 10 63 60 00 2F 01 48 F7"},
        {"detune 200 on layer 2", [](TPerfBank& b) { b.SetDetune(0, 2, false, 200); },
         "F0 43 10 63 60 02 05 0C 08 F7"},
        {"cutoff 70 on layer 3", [](TPerfBank& b) { b.SetFilterCutoff(0, 3, false, 70); },
         "F0 43 10 63 60 03 11 46 F7"},
        {"pitch bend range 88", [](TPerfBank& b) { b.SetPitchBendRange(0, 88); },
         "F0 43 10 63 60 00 63 58 F7"},
    };
    for (const Case& c : cases) {
        c.set(bank);
        EXPECT_EQ(LastSent(), c.frame) << c.what;
    }
}

TEST_F(Frames, NameDumpOfTheDefaultName) {
    bank.SetPerfName(0, "InitPerf");
    // The eight characters go out as one dump, not as eight parameter changes. From the count to
    // the last character the bytes sum to 905, which is 9 modulo 128, so the check byte is 128 - 9
    // = 119, or 77 in hex.
    ASSERT_EQ(link.Sent.size(), 1u);
    EXPECT_EQ(LastSent(), "F0 43 00 63 00 08 60 00 00 49 6E 69 74 50 65 72 66 77 F7");
}

TEST_F(Frames, BulkDumpsToAUserBankAddressEveryBlock) {
    bank.LoadActive(5);
    struct Case {
        int block;
        const char* start;
        int length;
    };
    // The length is the count in the sixth byte plus 11: nine bytes ahead of the data, the check
    // byte and F7. Block 0 has count 0x34, so 52 + 11 = 63.
    const Case cases[] = {
        {0, "F0 43 00 63 00 34 78 05 00", 63}, {1, "F0 43 00 63 00 17 78 05 40", 34},
        {2, "F0 43 00 63 00 09 78 05 60", 20}, {3, "F0 43 00 63 00 2D 79 05 00", 56},
        {6, "F0 43 00 63 00 2D 7C 05 00", 56},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bank.BuildBulkDump(1, c.block, true, 5, 2), c.length);
        const auto& frame = link.Sent.back();
        ASSERT_EQ(frame.size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(ToHex(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 9)), c.start);
        EXPECT_EQ(frame.back(), 0xF7);
        unsigned sum = 0;
        // The sum starts at the count bytes and takes in the check byte but not F7; the check byte
        // is what brings it to a multiple of 128.
        for (std::size_t i = 4; i + 1 < frame.size(); ++i) {
            sum += frame[i];
        }
        EXPECT_EQ(sum % 128, 0u) << "check byte of block " << c.block;
    }
}

TEST_F(Frames, BulkDumpDataIsTheBlockOfTheWorkingRecord) {
    // The value must be in slot 7 before LoadActive copies that slot. The dump is addressed with
    // performance 0 and still carries the 30, so its data comes from the working record and not
    // from the slot number passed in.
    bank.SetEQTrebleFreq(7, 4, 30);
    bank.LoadActive(7);
    ASSERT_EQ(bank.BuildBulkDump(0, 6, true, 0, 0), 56);
    const auto& frame = link.Sent.back();
    EXPECT_EQ(ToHex(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 9)),
              "F0 43 00 63 00 2D 60 04 00");
    EXPECT_EQ(frame[9 + 44], 30);
}

TEST_F(Frames, BulkDumpRefusesWhatItCannotAddress) {
    const struct {
        int target, block, perfNo, userBank;
    } cases[] = {{0, 7, 0, 0}, {0, -1, 0, 0}, {2, 0, 0, 1}, {1, 0, 0, 3}, {1, 0, 128, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(bank.BuildBulkDump(c.target, c.block, true, c.perfNo, c.userBank), 0);
    }
    EXPECT_TRUE(link.Sent.empty());
}

TEST_F(Frames, BulkDumpIsBuiltButNotSentWhenNotAsked) {
    EXPECT_EQ(bank.BuildBulkDump(0, 0, false, 0, 0), 63);
    EXPECT_TRUE(link.Sent.empty());
    EXPECT_EQ(bank.SysExBuffer()[0], 0xF0);
    EXPECT_EQ(bank.SysExBuffer()[62], 0xF7);
    // Block 0 has 52 data bytes behind a nine-byte start, which puts its check byte at 9 + 52 =
    // 61.
    EXPECT_EQ(bank.Checksum(52), bank.SysExBuffer()[61]);
}

TEST_F(Frames, DumpRequestsAddressOneBlock) {
    bank.RequestBlock(false, 1, 0, 0);
    EXPECT_EQ(LastSent(), "F0 43 20 63 60 00 40 F7");
    EXPECT_EQ(bank.ExpectedBytes, 23);
    bank.RequestBlock(true, 1, 9, 2);
    EXPECT_EQ(LastSent(), "F0 43 20 63 78 09 40 F7");
    EXPECT_EQ(bank.ExpectedBytes, 21);
    EXPECT_EQ(bank.BlockType, 1);
}

// A byte changed on the cable shows in the check byte; one that gained its top bit leaves the
// seven-bit sum as it was and must be caught on its own.
TEST(BulkDumpCheck, TakesOnlyTheFrameAsItWasSent) {
    Bytes sent(SysExBufferSize);
    const std::uint8_t data[] = {0x10, 0x20, 0x7F, 0x00};
    // The buffer is made large enough for any frame first, then cut to the length that
    // WriteBulkDump returns, so size() - 2 below is the check byte.
    sent.resize(WriteBulkDump(sent, {0x78, 0x00, 0x40}, data));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        bool intact;
    };
    const Case cases[] = {
        {"as sent", [](Bytes&) {}, true},
        {"data byte changed", [](Bytes& frame) { frame[BulkDumpDataStart + 1] ^= 0x04; }, false},
        {"data byte with its top bit", [](Bytes& frame) { frame[BulkDumpDataStart] |= 0x80; },
         false},
        {"address changed", [](Bytes& frame) { frame[7] ^= 0x01; }, false},
        {"check byte changed", [](Bytes& frame) { frame[frame.size() - 2] ^= 0x01; }, false},
        {"shorter than any dump", [](Bytes& frame) { frame.resize(BulkDumpOverhead - 1); }, false},
    };
    for (const Case& c : cases) {
        Bytes frame = sent;
        c.change(frame);
        EXPECT_EQ(BulkDumpIntact(frame), c.intact) << c.what;
    }
}

TEST_F(Frames, SendEnabledGatesParameterChangesButNotDumps) {
    bank.SendEnabled = false;
    bank.SetMasterVolume(0, 20);
    bank.SetPerfName(0, "Quiet");
    EXPECT_TRUE(link.Sent.empty());
    EXPECT_EQ(bank.GetMasterVolume(0), 20);
    EXPECT_EQ(bank.GetPerfName(0), "Quiet   ");
    bank.BuildBulkDump(0, 0, true, 0, 0);
    bank.RequestBlock(false, 0, 0, 0);
    // The two frames are the dump and the request; the volume and the name above were stored
    // without adding any.
    EXPECT_EQ(link.Sent.size(), 2u);
}

} // namespace
} // namespace sonvirelle
