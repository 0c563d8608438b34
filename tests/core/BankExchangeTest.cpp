/*
 * Checks how a bank of performances is exchanged with an instrument over a fake MIDI link that
 * records sent frames and hands out queued ones. A receive is a chain: StartReceive sends the
 * first request, each answer of the right size is stored and triggers the next request, and the
 * seventh ends it. The tests play the instrument's part, answering block by block, and compare
 * requests, status texts and slot contents. Sending is checked by the frames it leaves in the
 * link, and wrong sizes, idle input and an absent link are covered too.
 */
#include "FakeMidiLink.h"
#include "TPerfBank.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::FakeMidiLink;
using testing::ToHex;

// A record whose every byte differs from InitPerf and from its neighbours, named "Remote 7".
PerformanceRecord RemoteRecord() {
    PerformanceRecord record{};
    for (std::size_t i = 0; i < record.size(); ++i) {
        // The remainder keeps values below 128, as MIDI data bytes must be. Neighbours lie 7
        // apart, so a block stored one byte off would show.
        record[i] = static_cast<std::uint8_t>((i * 7 + 3) % 128);
    }
    const std::string name = "Remote 7";
    std::copy(name.begin(), name.end(), record.begin());
    return record;
}

// The answer an instrument gives to a request for one block of the record.
Bytes Answer(const PerformanceRecord& record, int block, int dataBytes) {
    SysExBufferArray buffer{};
    const auto data = std::span<const std::uint8_t>(record).subspan(
        static_cast<std::size_t>(Blocks[static_cast<std::size_t>(block)].offset),
        static_cast<std::size_t>(dataBytes));
    // The address is the same for all blocks; the receive tells them apart by their order and
    // length. The frame is 11 bytes longer than its data, so 52 bytes become 63.
    const std::size_t length = WriteBulkDump(buffer, {0x78, 0x09, 0x00}, data);
    return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

class Exchange : public ::testing::Test {
protected:
    // The link and workspace are declared before the bank that uses them, so they are built first
    // and destroyed last.
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank{&link, workspace};
    std::vector<std::pair<std::string, std::string>> statuses;
    int done = 0;

    void SetUp() override {
        bank.OnStatus = [this](TPerfBank&, const std::string& line1, const std::string& line2) {
            statuses.emplace_back(line1, line2);
        };
        bank.OnReceiveDone = [this](TPerfBank&) { ++done; };
    }

    void Receive(const Bytes& frame) {
        // The frame has to be queued before the call, because HandleSysEx is given just the length
        // and gets the bytes through the link.
        link.Incoming.push_back(frame);
        bank.HandleSysEx(static_cast<int>(frame.size()));
    }

    // Answers every request of a receive from the given record, as a user bank does.
    void AnswerAll(const PerformanceRecord& record, bool fromUserBank) {
        // Stops early once the receive has ended, so a failed receive gets no further answers.
        for (int block = 0; block < BlockCount && bank.Receiving; ++block) {
            const auto& layout = Blocks[static_cast<std::size_t>(block)];
            Receive(Answer(record, block, fromUserBank ? layout.userBankReceiveSize : layout.size));
        }
    }

    PerformanceRecord Slot(int perf) const {
        // Works on a copy, so a comparison does not touch the bank's own record.
        PerformanceRecord record{};
        bank.CopyOut(perf, record);
        return record;
    }
};

TEST_F(Exchange, ReceivingFromUserBankTwoRequestsEveryBlockAndFillsTheSlot) {
    // Slot 9 is the tenth performance, which is why the status texts say "10" while the requests
    // carry 09.
    bank.StartReceive(9, 2, true, 9);
    AnswerAll(RemoteRecord(), true);

    std::vector<std::string> requests;
    for (const Bytes& frame : link.Sent) {
        requests.push_back(ToHex(frame));
    }
    EXPECT_EQ(requests,
              (std::vector<std::string>{"F0 43 20 63 78 09 00 F7", "F0 43 20 63 78 09 40 F7",
                                        "F0 43 20 63 78 09 60 F7", "F0 43 20 63 79 09 00 F7",
                                        "F0 43 20 63 7A 09 00 F7", "F0 43 20 63 7B 09 00 F7",
                                        "F0 43 20 63 7C 09 00 F7"}));
    using Line = std::pair<std::string, std::string>;
    // The first text has no name, since the name arrives with the Common block. Seven requests
    // produce six texts, because the three blocks before Layer1 share "Receiving Common".
    EXPECT_EQ(statuses, (std::vector<Line>{{"", "Receiving Common"},
                                           {"10 - Remote 7", "Receiving Common"},
                                           {"10 - Remote 7", "Receiving Layer1"},
                                           {"10 - Remote 7", "Receiving Layer2"},
                                           {"10 - Remote 7", "Receiving Layer3"},
                                           {"10 - Remote 7", "Receiving Layer4"}}));
    // The Effects block covers bytes 52 to 74, 23 in all, of which a user bank sends 21. The last
    // two are filled with fixed values, not left from the answer.
    PerformanceRecord expected = RemoteRecord();
    expected[73] = 40; // a user bank does not send the last two Effects bytes
    expected[74] = 0;
    EXPECT_EQ(Slot(9), expected);
    EXPECT_EQ(bank.ReceiveName, "Remote 7");
    EXPECT_FALSE(bank.Receiving);
    EXPECT_EQ(done, 1);
    // One release for each of the seven frames.
    EXPECT_EQ(link.Releases, 7);
    EXPECT_EQ(Slot(8), MakeInitPerf()) << "no other slot changes";
}

TEST_F(Exchange, EditBufferReceiveTakesTheWholeEffectsBlock) {
    bank.ShowProgress = false;
    bank.StartReceive(0, 1, false, 0);
    AnswerAll(RemoteRecord(), false);
    // A receive from the edit buffer asks at address 60 and expects all 23 bytes of Effects, so
    // bytes 73 and 74 arrive as sent.
    EXPECT_EQ(ToHex(link.Sent[1]), "F0 43 20 63 60 00 40 F7");
    EXPECT_EQ(Slot(0), RemoteRecord());
    EXPECT_TRUE(statuses.empty()) << "no progress texts without ShowProgress";
    EXPECT_EQ(done, 1);
}

// The editor reads other slots while a receive waits for its answers (a display, a list, a
// panel): none of that may reach the slot being received.
TEST_F(Exchange, ReadsOfOtherSlotsBetweenAnswersLeaveTheReceivedSlotExact) {
    bank.SetPerfName(0, "Edited");
    // Remembered before the receive starts, as a reference for the reads between the answers.
    const int volume = bank.GetMasterVolume(0);
    bank.StartReceive(9, 2, true, 9);
    const PerformanceRecord remote = RemoteRecord();
    for (int block = 0; block < BlockCount; ++block) {
        const auto& layout = Blocks[static_cast<std::size_t>(block)];
        Receive(Answer(remote, block, layout.userBankReceiveSize));
        // After the last answer nothing else is read, so the working record is compared just as
        // the receive left it.
        if (bank.Receiving) {
            EXPECT_EQ(bank.GetPerfName(0), "Edited  ");
            EXPECT_EQ(bank.GetMasterVolume(0), volume);
        }
    }
    PerformanceRecord expected = remote;
    expected[73] = 40;
    expected[74] = 0;
    EXPECT_EQ(Slot(9), expected);
    EXPECT_EQ(bank.ActivePerf(), expected) << "the working record holds what was received";
}

TEST_F(Exchange, WrongBlockSizeEndsTheReceiveWithAnEmptySlot) {
    struct Case {
        const char* name;
        int goodBlocks;  // blocks answered correctly first
        int wrongLength; // then one frame of this length
    };
    // The right frame lengths here are 63 for Common, 32 for a user bank's Effects and 56 for a
    // layer, so the first three cases miss by 1, 2 and 1 bytes.
    const Case cases[] = {
        {"Common too short", 0, 62},
        {"full Effects block from a user bank", 1, 34},
        {"Layer 4 too long", 6, 57},
        {"empty message", 3, 0},
        {"longer than the frame buffer", 2, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statuses.clear();
        link.Sent.clear();
        // Fills the slot again for each case; otherwise the zeros left by the case before would
        // satisfy the check below.
        bank.InitPerformance(5, false);
        bank.StartReceive(5, 1, true, 5);
        for (int block = 0; block < c.goodBlocks; ++block) {
            const auto& layout = Blocks[static_cast<std::size_t>(block)];
            Receive(Answer(RemoteRecord(), block, layout.userBankReceiveSize));
        }
        Receive(Bytes(static_cast<std::size_t>(c.wrongLength), 0x11));
        EXPECT_FALSE(bank.Receiving);
        // The blocks that did arrive are discarded too: the slot is all zeros and its name reads
        // "--".
        EXPECT_EQ(Slot(5), PerformanceRecord{});
        EXPECT_EQ(bank.GetPerfName(5), "--");
        EXPECT_EQ(statuses.back(), std::make_pair(std::string("Wrong blocksize!"), std::string()));
        // One request from StartReceive and one after each good block; the wrong frame triggers
        // none.
        EXPECT_EQ(link.Sent.size(), static_cast<std::size_t>(c.goodBlocks + 1))
            << "no further request";
        EXPECT_EQ(done, 0);
    }
}

TEST_F(Exchange, SysExWhileIdleIsDroppedAndInputKeepsWorking) {
    Receive(Answer(RemoteRecord(), 0, 52));
    // A frame nobody asked for is still given back to the link, and the complete receive below
    // shows that input goes on.
    EXPECT_EQ(link.Releases, 1);
    EXPECT_EQ(Slot(0), MakeInitPerf());
    EXPECT_TRUE(link.Sent.empty());

    bank.StartReceive(0, 1, true, 0);
    AnswerAll(RemoteRecord(), true);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bank.GetPerfName(0), "Remote 7");
}

TEST_F(Exchange, StartReceiveIgnoresAnInvalidSlot) {
    // 128 is one past the last slot. Neither call may send a request or report a status.
    bank.StartReceive(128, 1, true, 0);
    bank.StartReceive(-1, 1, true, 0);
    EXPECT_FALSE(bank.Receiving);
    EXPECT_TRUE(link.Sent.empty());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(Exchange, SendPerformanceSendsSevenDumpsOfUsedSlotsOnly) {
    // Turns slot 1 into an empty one, which must not be sent.
    bank.InitPerformance(1, true);
    bank.SendPerformance(1, 2, 1, 1);
    bank.SendPerformance(128, 2, 1, 1);
    EXPECT_TRUE(link.Sent.empty()) << "empty or invalid slot";

    bank.SendPerformance(0, 2, 1, 5);
    ASSERT_EQ(link.Sent.size(), 7u);
    // Data lengths of 52, 23, 9 and four times 45 bytes, each plus the 11 bytes of the frame.
    const std::size_t lengths[] = {63, 34, 20, 56, 56, 56, 56};
    const char* addresses[] = {"78 05 00", "78 05 40", "78 05 60", "79 05 00",
                               "7A 05 00", "7B 05 00", "7C 05 00"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(link.Sent[i].size(), lengths[i]);
        EXPECT_EQ(ToHex(Bytes(link.Sent[i].begin() + 6, link.Sent[i].begin() + 9)), addresses[i]);
    }
    // The fifth and sixth bytes hold the data length: 00 34 is 52, the size of Common. The last
    // argument, 5, appears as the middle byte of the address.
    EXPECT_EQ(ToHex(Bytes(link.Sent[0].begin(), link.Sent[0].begin() + 9)),
              "F0 43 00 63 00 34 78 05 00");

    link.Sent.clear();
    bank.SendEnabled = false; // bulk dumps do not look at SendEnabled
    bank.SendPerformance(0, 0, 0, 0);
    ASSERT_EQ(link.Sent.size(), 7u);
    // The seventh frame is Layer 4: its length 00 2D is 45, and its address now begins with 60 as
    // for the edit buffer.
    EXPECT_EQ(ToHex(Bytes(link.Sent[6].begin(), link.Sent[6].begin() + 9)),
              "F0 43 00 63 00 2D 60 04 00");
}

TEST_F(Exchange, SendingABankWithThreeUsedSlotsSendsTwentyOneFrames) {
    // Leaves slots 0 to 2 in use; three slots of seven frames make 21.
    for (int perf = 3; perf < BankSize; ++perf) {
        bank.InitPerformance(perf, true);
    }
    for (int perf = 0; perf < BankSize; ++perf) {
        bank.SendPerformance(perf, 1, 1, perf);
    }
    EXPECT_EQ(link.Sent.size(), 21u);
}

TEST(ExchangeWithoutPort, SendsNothingAndHandlesNothing) {
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    bank.SendPerformance(0, 0, 0, 0);
    bank.StartReceive(0, 1, true, 0);
    // Receiving is set although no request could go out, so without a link nothing in the bank
    // itself ends the wait.
    EXPECT_TRUE(bank.Receiving) << "ended by the window's time-out";
    bank.HandleSysEx(63);
    // The call must return without counting a block, as there is no link to take the 63 bytes
    // from.
    EXPECT_EQ(bank.BlocksReceived, 0);
    EXPECT_EQ(bank.GetPerfName(0), "InitPerf");
}

} // namespace
} // namespace sonvirelle
