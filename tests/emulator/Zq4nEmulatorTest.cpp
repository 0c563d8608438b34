/*
 * Drives an emulated instrument with MIDI frames and checks what it stores, answers and refuses.
 * In the main fixture the editor's own TPerfBank and TSystemSetup send through EmulatorLink, which
 * hands each frame to the emulator and gathers the answer within the same call, so those tests
 * never wait. Other tests pass hand-written frames straight to Receive. The state file tests carry
 * the two user banks through a temporary folder, and the last test puts the emulator behind
 * EmulatorRunner, whose output arrives by callback and is shared under a mutex.
 */
#include "Zq4nEmulator.h"
#include "EmulatorRunner.h"
#include "EmulatorStateFile.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>

namespace sonvirelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The editor's own frame builders talk straight to the emulator.
class EmulatorLink : public MidiLink {
public:
    explicit EmulatorLink(Zq4nEmulator& emulator) : Emulator(emulator) {}
    std::vector<Bytes> Answers;

    void SendLongMsg(std::span<const std::uint8_t> message) override {
        if (auto answer = Emulator.Receive(message)) {
            Answers.push_back(std::move(*answer));
        }
    }
    void ReleaseSysEx(std::span<std::uint8_t>) override {}

private:
    Zq4nEmulator& Emulator;
};

// Member order matters: Link binds to Instrument and Bank is given both Link and Workspace, so
// each must be declared after what it uses.
class Emulator : public ::testing::Test {
protected:
    Zq4nEmulator Instrument;
    EmulatorLink Link{Instrument};
    BankWorkspace Workspace;
    TPerfBank Bank{&Link, Workspace};
    TSystemSetup Setup{&Link};

    // Goes past Link, so Answers stays as it was. A missing answer becomes an empty frame, which
    // callers must rule out by a size check before they index into it.
    Bytes Request(const Bytes& frame) {
        auto answer = Instrument.Receive(frame);
        return answer ? *answer : Bytes{};
    }
};

// The check byte sits just before the closing F7, so the frame needs at least two bytes or the
// index wraps round.
std::uint8_t CheckByteOf(const Bytes& frame) {
    return frame[frame.size() - 2];
}

TEST_F(Emulator, ParameterChangesFromTheBankReachTheEditBuffer) {
    Bank.SetMasterVolume(0, 100);
    Bank.SetArpTempo(0, 200);
    // 200 and 300 are above 127, the largest value one MIDI data byte can hold, so these setters
    // also test values that need more than one byte.
    Bank.SetDetune(0, 2, false, 200);
    Bank.SetFilterCutoff(0, 3, false, 70);
    Bank.SetReverbType(0, 300);
    Bank.LoadActive(0);
    EXPECT_EQ(Instrument.EditBuffer(), Bank.ActivePerf());
    // Comparing whole records would also pass if a change were lost on both sides. This pins one
    // value to its place, byte 17 of layer 3.
    EXPECT_EQ(Instrument.EditBuffer()[LayerOffset(3) + 17], 70);
}

TEST_F(Emulator, SystemParameterChangesSetTheSystemBlock) {
    EXPECT_EQ(Instrument.System()[TSystemSetup::KnobAddress(5)], 81);
    Setup.SetKnobControlNo(5, 33);
    Setup.SetSceneMorphByFC(1);
    EXPECT_EQ(Instrument.System()[TSystemSetup::KnobAddress(5)], 33);
    EXPECT_EQ(Instrument.System()[TSystemSetup::SceneMorphAddress], 1);
}

TEST_F(Emulator, IgnoresChangesItCannotPlace) {
    // These are copies, so a stray write by one of the frames below shows up when the buffers are
    // compared after the loop.
    const auto before = Instrument.EditBuffer();
    const auto system = Instrument.System();
    // The limits follow from the block sizes: Common has 52 bytes, so its last address is 0x33 and
    // a pair starting there would spill into 0x34. A Layer block has 45 bytes (last 0x2C) and the
    // system block 26 (last 0x19). The three frames at address 0x09 share a valid place, so only
    // the fault named beside each can stop them.
    const std::vector<Bytes> frames = {
        {0xF0, 0x43, 0x10, 0x63, 0x60, 0x00, 0x34, 0x11, 0xF7},       // gap after the Common part
        {0xF0, 0x43, 0x10, 0x63, 0x60, 0x00, 0x33, 0x11, 0x11, 0xF7}, // pair across a block end
        {0xF0, 0x43, 0x10, 0x63, 0x60, 0x05, 0x00, 0x11, 0xF7},       // layer 5
        {0xF0, 0x43, 0x10, 0x63, 0x60, 0x01, 0x2D, 0x11, 0xF7},       // past the Layer block
        {0xF0, 0x43, 0x10, 0x63, 0x50, 0x00, 0x1A, 0x11, 0xF7},       // past the system block
        {0xF0, 0x43, 0x11, 0x63, 0x60, 0x00, 0x09, 0x11, 0xF7},       // device number 1
        {0xF0, 0x43, 0x10, 0x63, 0x60, 0x00, 0x09, 0x91, 0xF7},       // data byte with bit 7
        {0xF0, 0x43, 0x10, 0x63, 0x60, 0x00, 0x09, 0x11},             // no F7
        {0x90, 0x3C, 0x64},
    };
    for (const Bytes& frame : frames) {
        EXPECT_FALSE(Instrument.Receive(frame).has_value());
    }
    EXPECT_EQ(Instrument.EditBuffer(), before);
    EXPECT_EQ(Instrument.System(), system);
}

TEST_F(Emulator, AnswersEveryDumpRequestWithOneFrameOfTheStatedLength) {
    struct Case {
        bool fromUserBank;
        // Data bytes expected for each block number, without the framing. Only block 1 depends on
        // the source: 23 bytes from the edit buffer, 21 from a user bank.
        int dataBytes[BlockCount];
    };
    for (const Case& c :
         {Case{false, {52, 23, 9, 45, 45, 45, 45}}, Case{true, {52, 21, 9, 45, 45, 45, 45}}}) {
        for (int block = 0; block < BlockCount; ++block) {
            // Without this, front() below would still be the answer to an earlier request.
            Link.Answers.clear();
            Bank.RequestBlock(c.fromUserBank, block, 9, 2);
            ASSERT_EQ(Link.Answers.size(), 1u) << block;
            const Bytes& frame = Link.Answers.front();
            const auto count = static_cast<std::size_t>(c.dataBytes[block]);
            ASSERT_EQ(frame.size(), count + BulkDumpOverhead) << block;
            const auto address = BlockAddress(c.fromUserBank ? 1 : 0, block, 9, 2);
            EXPECT_EQ((SysExAddress{frame[6], frame[7], frame[8]}), *address);
            EXPECT_EQ(CheckByteOf(frame), BulkDumpChecksum(frame, count));
        }
    }
}

TEST_F(Emulator, AnswersTheSystemRequestWithThe37ByteFrame) {
    const Bytes frame = Request({0xF0, 0x43, 0x20, 0x63, 0x50, 0x00, 0x00, 0xF7});
    ASSERT_EQ(frame.size(), TSystemSetup::SystemBlockLength);
    // Bytes 4 and 5 hold the data count, 0x1A = 26, and bytes 6 to 8 repeat the requested address.
    // With the check byte and F7 that makes 9 + 26 + 2 = 37 bytes.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 9),
              (Bytes{0xF0, 0x43, 0x00, 0x63, 0x00, 0x1A, 0x50, 0x00, 0x00}));
    EXPECT_EQ(Bytes(frame.begin() + 21, frame.begin() + 34),
              (Bytes{1, 16, 11, 73, 80, 72, 17, 81, 74, 71, 18, 64, 0}));
    EXPECT_EQ(CheckByteOf(frame), BulkDumpChecksum(frame, SystemBlockSize));
}

TEST_F(Emulator, StoresBulkDumpsToAUserBankAndSendsThemBack) {
    Bank.SetPerfName(3, "Glassy");
    Bank.SetVariationParam10(3, 1000);
    // The dumps below are built from the active performance, so the edits to slot 3 have to be
    // made before it is loaded.
    Bank.LoadActive(3);
    for (int block = 0; block < BlockCount; ++block) {
        Bank.BuildBulkDump(1, block, true, 17, 2);
    }
    EXPECT_EQ(Instrument.UserBank(2)[17], Bank.ActivePerf());
    EXPECT_EQ(Instrument.UserBank(1)[17], MakeInitPerf());

    // A user bank sends record bytes 52..72 of its Effects block.
    const Bytes effects = Request({0xF0, 0x43, 0x20, 0x63, 0x78, 17, 0x40, 0xF7});
    // 21 data bytes plus 11 of framing. The assertion also keeps the iterators below inside the
    // frame if no answer came.
    ASSERT_EQ(effects.size(), 32u);
    EXPECT_TRUE(
        std::equal(effects.begin() + 9, effects.begin() + 30, Bank.ActivePerf().begin() + 52));
}

TEST_F(Emulator, TheNameDumpRenamesTheEditBuffer) {
    Bank.SetPerfName(0, "Rainfall");
    EXPECT_EQ(std::string(Instrument.EditBuffer().begin(), Instrument.EditBuffer().begin() + 8),
              "Rainfall");
}

TEST_F(Emulator, RefusesBulkDumpsWithAWrongCheckByteOrCount) {
    Bank.LoadActive(0);
    // Set after LoadActive, which would otherwise overwrite it. The X marks the dump, so its
    // arrival in the bank can be told from the initial record.
    Workspace.ActivePerf[0] = 'X';
    // With false the frame is only left in SysExBuffer and not sent, so the test can damage copies
    // of it first.
    const int length = Bank.BuildBulkDump(1, 0, false, 5, 1);
    Bytes frame(Workspace.SysExBuffer.begin(), Workspace.SysExBuffer.begin() + length);
    Bytes badCheck = frame;
    badCheck[badCheck.size() - 2] ^= 0x01;
    Bytes badCount = frame;
    // Block 0 carries 52 data bytes, so this count is one too low for the frame.
    badCount[5] = 51;
    EXPECT_FALSE(Instrument.Receive(badCheck));
    EXPECT_FALSE(Instrument.Receive(badCount));
    EXPECT_EQ(Instrument.UserBank(1)[5], MakeInitPerf());
    // The undamaged frame is stored at the same address, which shows that the damage alone caused
    // the refusals.
    Instrument.Receive(frame);
    EXPECT_EQ(Instrument.UserBank(1)[5][0], 'X');
}

TEST(EmulatorFaultInjection, DropsOrShortensTheNthAnswer) {
    // Answers are counted from 1, and a dropped one still counts: the second request gets nothing
    // and the third gets the short frame.
    Zq4nEmulator instrument({.DropAnswer = 2, .WrongLength = 3});
    const Bytes common = {0xF0, 0x43, 0x20, 0x63, 0x70, 0x00, 0x00, 0xF7};
    EXPECT_EQ(instrument.Receive(common)->size(), 63u);
    EXPECT_FALSE(instrument.Receive(common).has_value());
    const Bytes shortAnswer = *instrument.Receive(common);
    // 51 data bytes plus 11 of framing. Count and check byte both agree with the shortened data,
    // so only a receiver that knows to expect 52 bytes can notice.
    ASSERT_EQ(shortAnswer.size(), 62u);
    EXPECT_EQ(shortAnswer[5], 51);
    EXPECT_EQ(CheckByteOf(shortAnswer), BulkDumpChecksum(shortAnswer, 51));
    EXPECT_EQ(instrument.Receive(common)->size(), 63u);
}

class StateFile : public ::testing::Test {
protected:
    // The test name keeps the tests of this fixture in separate folders. Path is built from Folder
    // and must stay below it.
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() /
        ("zq4n-state-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string Path = (Folder / "banks.zq4n").string();

    void SetUp() override { std::filesystem::create_directories(Folder); }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // Load opens it. Binary mode prevents newline translation.
    void Write(const std::string& bytes) { std::ofstream(Path, std::ios::binary) << bytes; }
};

TEST_F(StateFile, KeepsBothUserBanksByteForByte) {
    Zq4nEmulator saved;
    // The first byte of bank 1 and the last byte of bank 2 are marked, so swapped banks or a
    // cut-off end would show.
    saved.UserBank(1)[0][0] = 'A';
    saved.UserBank(2)[127][PerfSize - 1] = 0x7F;
    std::string error;
    ASSERT_TRUE(EmulatorStateFile::Save(Path, saved, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(Path), EmulatorStateFile::FileSize);
    EXPECT_FALSE(std::filesystem::exists(Path + ".tmp"));

    Zq4nEmulator loaded;
    ASSERT_TRUE(EmulatorStateFile::Load(Path, loaded, error)) << error;
    EXPECT_EQ(loaded.UserBank(1), saved.UserBank(1));
    EXPECT_EQ(loaded.UserBank(2), saved.UserBank(2));
}

TEST_F(StateFile, RejectsForeignFilesAndChangesNothing) {
    const std::string body(EmulatorStateFile::FileSize - 8, '\x01');
    // A valid file is an eight-character tag plus the body. In turn these are empty, one byte
    // short, one byte long, wrongly tagged, and right in size and tag but with a data byte that
    // has bit 7 set.
    const std::vector<std::string> files = {"", "ZQ4NEMU1" + body.substr(1),
                                            "ZQ4NEMU1" + body + "x", "ZQ4NEMU2" + body,
                                            "ZQ4NEMU1" + std::string(1, '\x80') + body.substr(1)};
    for (const std::string& bytes : files) {
        Write(bytes);
        Zq4nEmulator emulator;
        std::string error;
        EXPECT_FALSE(EmulatorStateFile::Load(Path, emulator, error)) << bytes.size();
        EXPECT_NE(error.find("is not a state file"), std::string::npos);
        EXPECT_EQ(emulator.UserBank(1)[0], MakeInitPerf());
    }
    Zq4nEmulator emulator;
    std::string error;
    EXPECT_FALSE(EmulatorStateFile::Load((Folder / "missing").string(), emulator, error));
    EXPECT_NE(error.find("Cannot open"), std::string::npos);
}

TEST(EmulatorRunnerThread, AnswersInArrivalOrderAfterTheDelay) {
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::pair<Bytes, std::chrono::steady_clock::time_point>> out;
    // The callback uses the mutex, the condition variable and the list by reference, so they are
    // declared before the runner and outlive it.
    EmulatorRunner runner({}, std::chrono::milliseconds(30), [&](std::span<const std::uint8_t> m) {
        std::lock_guard lock(mutex);
        out.emplace_back(Bytes(m.begin(), m.end()), std::chrono::steady_clock::now());
        answered.notify_all();
    });
    const auto start = std::chrono::steady_clock::now();
    runner.Receive({0xF0, 0x43, 0x20, 0x63, 0x60, 0x00, 0x60, 0xF7});
    runner.Send({0x90, 0x3C, 0x64});
    std::unique_lock lock(mutex);
    // The predicate covers answers that came before the wait began. Five seconds only limits a
    // failing run.
    ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(5), [&] { return out.size() == 2; }));
    EXPECT_EQ(out[0].first.size(), 20u);
    // Only the lower bound is checked, since a busy machine may deliver later.
    EXPECT_GE(out[0].second - start, std::chrono::milliseconds(30));
    EXPECT_EQ(out[1].first, (Bytes{0x90, 0x3C, 0x64}));
}

} // namespace
} // namespace sonvirelle
