/*
 * Checks how TPerfBank writes and reads its files: whole banks, single performances, SysEx dumps
 * and MIDI files, and what becomes of files already on disk. Apart from the ForceExtension table
 * and the bank without prompts, the tests share a fixture that makes a temporary folder and fills
 * a bank with a known pattern. They save through the bank, look at the raw bytes, and load them
 * into another slot or bank. Messages and overwrite questions end up in ScriptedPrompts, whose
 * answer has to be set before the save that asks. Offsets follow from a signature of 33 bytes and
 * 264 bytes per performance.
 */
#include "BankFileFormat.h"
#include "TPerfBank.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sonvirelle {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::ToHex;

// Records every message and answers the overwrite question as told.
class ScriptedPrompts : public BankPrompts {
public:
    std::vector<std::string> Errors;
    std::vector<std::string> Questions;
    // No is the default, so a test that wants a file replaced has to say so, and a save that asks
    // unexpectedly fails instead of overwriting.
    bool OverwriteAnswer = false;

    void ShowBankError(const std::string& text) override { Errors.push_back(text); }
    bool ConfirmOverwrite(const std::string& fileName) override {
        Questions.push_back(fileName);
        return OverwriteAnswer;
    }
};

// Reads raw bytes through the stream buffer, so whitespace and zero bytes are kept. A file that
// cannot be opened gives an empty result, not an error.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is emptied first but keeps its permissions, which the test for replaced files
// relies on when it sets them after writing.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A copy of a file's bytes with one change made.
template <typename Change> Bytes Changed(Bytes bytes, Change change) {
    change(bytes);
    return bytes;
}

// Gives each test its own folder and its own filled bank, so the tests can reuse file names and
// check the complete list of files left behind.
class BankFiles : public ::testing::Test {
protected:
    fs::path Folder;
    ScriptedPrompts prompts;
    BankWorkspace workspace;
    // Has to stay below prompts and workspace: members are built in the order declared, and this
    // initialiser uses both. They also outlive the bank that way.
    TPerfBank bank{nullptr, workspace, &prompts};

    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the six X characters.
        char pattern[] = "/tmp/bankfiles.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        // A bank that differs from InitPerf everywhere: spare bytes, an empty slot, all 7 bits.
        for (int perf = 0; perf < BankSize; ++perf) {
            PerformanceRecord record{};
            for (std::size_t i = 0; i < record.size(); ++i) {
                // Slot 3 has 25 in byte 10, for example: 10 + 5 * 3. As 5 is odd, the 128 slots
                // start at 128 different values, so mixed-up slots show in a comparison, and no
                // value needs the eighth bit.
                record[i] =
                    static_cast<std::uint8_t>((i + 5 * static_cast<std::size_t>(perf)) % 128);
            }
            // The formula would start slot 0 with a zero byte; a letter gives each name a
            // printable first character instead.
            record[0] = static_cast<std::uint8_t>('A' + perf % 26);
            bank.CopyIn(perf, record);
        }
        // The second argument makes the slot empty. Tests rely on slot 7 showing the name "--" and
        // refusing to be saved as a performance.
        bank.InitPerformance(7, true);
    }
    // Runs even when SetUp failed. Folder is then an empty path, for which there is nothing to
    // remove.
    void TearDown() override { fs::remove_all(Folder); }

    std::string PathOf(const std::string& name) const { return (Folder / name).string(); }

    std::vector<PerformanceRecord> Slots(TPerfBank& from) const {
        // The records start as zeros, so two snapshots can differ by nothing but what CopyOut
        // delivered.
        std::vector<PerformanceRecord> slots(BankSize);
        for (int perf = 0; perf < BankSize; ++perf) {
            from.CopyOut(perf, slots[static_cast<std::size_t>(perf)]);
        }
        return slots;
    }

    std::vector<std::string> FolderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder)) {
            names.push_back(entry.path().filename().string());
        }
        // The directory is listed in no particular order; sorting lets tests compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(ForceExtension, ReplacesAnyOtherExtensionAndKeepsAMatchingOneAsWritten) {
    struct Case {
        const char* fileName;
        const char* ext;
        const char* expected;
    };
    // The comparison with the wanted extension ignores case, and a match leaves the name alone.
    // Otherwise the text from the last dot on is replaced, so "a.b.c" becomes "a.b.MID" and
    // "bank." counts as having an empty extension. A dot in a folder name does not count:
    // "my.dir/bank" gets ".SPB" added at its end.
    const Case cases[] = {
        {"bank.txt", ".SPB", "bank.SPB"},
        {"bank", ".SPB", "bank.SPB"},
        {"bank.spb", ".SPB", "bank.spb"},
        {"bank.Spb", ".SPB", "bank.Spb"},
        {"a.b.c", ".MID", "a.b.MID"},
        {"bank.", ".SPB", "bank.SPB"},
        {"my.dir/bank", ".SPB", "my.dir/bank.SPB"},
        {"bank.SPB", ".MID", "bank.MID"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TPerfBank::ForceExtension(c.fileName, c.ext), c.expected) << c.fileName;
    }
}

TEST_F(BankFiles, BankFileRoundTripGivesIdenticalSlots) {
    ASSERT_TRUE(bank.SaveBankFile(PathOf("library"), false, 1));
    const Bytes file = ReadBytes(PathOf("library.SPB"));
    // 33 bytes of signature and 128 performances of 264 bytes: 33 + 33,792 = 33,825.
    ASSERT_EQ(file.size(), 33'825u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 33), "Sonvirelle Zq4n Performance-bank ");

    // The second bank gets its own workspace, so nothing it shows after loading can be left over
    // from the bank that saved.
    BankWorkspace otherWorkspace;
    TPerfBank other(nullptr, otherWorkspace, &prompts);
    ASSERT_TRUE(other.LoadBankFile(PathOf("library.txt"))) << "opens the name with .SPB";
    EXPECT_EQ(Slots(other), Slots(bank));
    EXPECT_EQ(other.GetPerfName(7), "--");
    EXPECT_TRUE(prompts.Errors.empty());
}

TEST_F(BankFiles, SavingUnderALowerCaseExtensionKeepsTheName) {
    ASSERT_TRUE(bank.SaveBankFile(PathOf("mine.spb"), false, 1));
    // The complete list is compared, so a second file called mine.SPB would fail the test too.
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"mine.spb"});
}

TEST_F(BankFiles, RejectedBankFilesLeaveTheBankUnchanged) {
    ASSERT_TRUE(bank.SaveBankFile(PathOf("good.SPB"), false, 1));
    const Bytes good = ReadBytes(PathOf("good.SPB"));
    const auto variant = [&](auto change) { return Changed(good, change); };
    struct Case {
        const char* name;
        Bytes contents;
        std::string message;
    };
    // Each row breaks one rule: exact length, exact signature with its letter case, or data bytes
    // below 0x80. The 0xF7 is put into byte 100 of the last performance, after 127 good ones, so a
    // loader that copied slots while still checking would be caught by the comparison of slots.
    const Case cases[] = {
        {"one byte too many", variant([](Bytes& b) { b.push_back(0); }),
         "This is NOT a valid Performance-bank!"},
        {"one byte short", variant([](Bytes& b) { b.pop_back(); }),
         "This is NOT a valid Performance-bank!"},
        {"signature letter case", variant([](Bytes& b) { b[11] = 'z'; }),
         "This is NOT a valid Performance-bank!"},
        {"performance signature",
         variant([](Bytes& b) { std::copy_n("Sonvirelle Zq4n Performance-file ", 33, b.begin()); }),
         "This is NOT a valid Performance-bank!"},
        {"byte that is no MIDI data", variant([](Bytes& b) { b[33 + 264 * 127 + 100] = 0xF7; }),
         "This is NOT a valid Performance-bank!"},
        {"empty file", Bytes{}, "This is NOT a valid Performance-bank!"},
    };
    // The target is a bank other than the one saved, since loading the saved contents back into
    // their own bank would change nothing and a partial load would go unseen.
    BankWorkspace freshWorkspace;
    TPerfBank fresh(nullptr, freshWorkspace, &prompts);
    const auto before = Slots(fresh);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Errors.clear();
        WriteBytes(PathOf("bad.SPB"), c.contents);
        EXPECT_FALSE(fresh.LoadBankFile(PathOf("bad.SPB")));
        EXPECT_EQ(prompts.Errors, std::vector<std::string>{c.message});
        EXPECT_EQ(Slots(fresh), before);
    }
}

TEST_F(BankFiles, OpenAndReadFailuresAreReported) {
    const auto before = Slots(bank);
    EXPECT_FALSE(bank.LoadBankFile(PathOf("missing.SPB")));
    EXPECT_FALSE(bank.LoadPerformanceFile(0, PathOf("missing.SPF")));
    // A folder opens but cannot be read: the system's own text.
    fs::create_directory(PathOf("folder.SPB"));
    // The loader for single performances goes by the extension, so the folder needs one that it
    // supports to get as far as reading.
    fs::create_directory(PathOf("folder.SYX"));
    EXPECT_FALSE(bank.LoadBankFile(PathOf("folder.SPB")));
    EXPECT_FALSE(bank.LoadPerformanceFile(0, PathOf("folder.SYX")));
    EXPECT_EQ(prompts.Errors,
              (std::vector<std::string>{"Unable to open file!", "Unable to open file!",
                                        std::strerror(EISDIR), std::strerror(EISDIR)}));
    EXPECT_EQ(Slots(bank), before);
}

TEST_F(BankFiles, PerformanceFilesRoundTripEveryByte) {
    PerformanceRecord original{};
    bank.CopyOut(3, original);
    // Slot 3 holds 85 in byte 70 and 95 in byte 80. Were they zero, a file format that dropped
    // them could still pass the comparison below.
    ASSERT_NE(original[70], 0);
    ASSERT_NE(original[80], 0);
    struct Case {
        int kind;
        const char* saveAs;
        const char* loadFrom;
        std::size_t size;
    };
    // Kind 0 writes the signature and 264 bytes, 297 in all. Kind 2 writes the same 264 bytes in
    // seven dumps with 11 bytes around each: 264 + 77 = 341. The name to load from shows which
    // extension the save gave.
    const Case cases[] = {{0, "one", "one.SPF", 297},
                          {2, "one", "one.SYX", 341},
                          {2, "two.syx", "two.syx", 341},
                          {0, "three.txt", "three.SPF", 297}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadFrom);
        ASSERT_TRUE(bank.SavePerformanceFile(3, PathOf(c.saveAs), c.kind));
        EXPECT_EQ(fs::file_size(PathOf(c.loadFrom)), c.size);
        // Emptying the target between rows keeps a load that does nothing from passing with the
        // record of the row before.
        bank.InitPerformance(20, true);
        ASSERT_TRUE(bank.LoadPerformanceFile(20, PathOf(c.loadFrom)));
        PerformanceRecord loaded{};
        bank.CopyOut(20, loaded);
        EXPECT_EQ(loaded, original);
    }
    EXPECT_TRUE(prompts.Errors.empty());
}

TEST_F(BankFiles, SysExFileHoldsTheSevenEditBufferDumps) {
    ASSERT_TRUE(bank.SavePerformanceFile(0, PathOf("perf.SYX"), 2));
    const Bytes file = ReadBytes(PathOf("perf.SYX"));
    // Byte 5 of a header is the number of data bytes, and a frame has 9 bytes before the data and
    // 2 after. So 0x34 = 52 data bytes make 63, 0x17 = 23 make 34, 0x09 = 9 make 20 and each 0x2D
    // = 45 makes 56, which gives the offsets listed.
    const std::pair<std::size_t, const char*> frames[] = {
        {0, "F0 43 00 63 00 34 60 00 00"},   {63, "F0 43 00 63 00 17 60 00 40"},
        {97, "F0 43 00 63 00 09 60 00 60"},  {117, "F0 43 00 63 00 2D 60 01 00"},
        {173, "F0 43 00 63 00 2D 60 02 00"}, {229, "F0 43 00 63 00 2D 60 03 00"},
        {285, "F0 43 00 63 00 2D 60 04 00"}};
    for (const auto& [offset, header] : frames) {
        EXPECT_EQ(ToHex(Bytes(file.begin() + static_cast<std::ptrdiff_t>(offset),
                              file.begin() + static_cast<std::ptrdiff_t>(offset) + 9)),
                  header);
    }
    EXPECT_EQ(file[62], 0xF7);
    EXPECT_EQ(file[340], 0xF7);
}

TEST_F(BankFiles, SysExFileFromAnySourceIsTakenByPosition) {
    Bytes file(341, 0x00); // no headers, no check bytes: only the positions count
    // Bytes 9 to 60 are the 52 data bytes of the first dump. The name is its first eight, hence
    // eight times the letter A.
    for (std::size_t i = 9; i < 61; ++i) {
        file[i] = 0x41;
    }
    // The first data byte of the second dump is the high half of the reverb type; with a low half
    // of zero, 5 gives 5 * 128 = 640.
    file[63 + 9] = 0x05;
    WriteBytes(PathOf("foreign.syx"), file);
    ASSERT_TRUE(bank.LoadPerformanceFile(4, PathOf("foreign.syx")));
    EXPECT_EQ(bank.GetPerfName(4), "AAAAAAAA");
    EXPECT_EQ(bank.GetReverbType(4), 5 * 128);
}

TEST_F(BankFiles, RejectedPerformanceFilesLeaveTheSlotUnchanged) {
    ASSERT_TRUE(bank.SavePerformanceFile(3, PathOf("good.SPF"), 0));
    ASSERT_TRUE(bank.SavePerformanceFile(3, PathOf("good.SYX"), 2));
    const Bytes spf = ReadBytes(PathOf("good.SPF"));
    const Bytes syx = ReadBytes(PathOf("good.SYX"));
    const auto variant = [](const Bytes& bytes, auto change) { return Changed(bytes, change); };
    struct Case {
        const char* name;
        Bytes contents;
        std::string message;
    };
    // The name picks the loader, so the file name is part of each case: f.SYX holds a good SPF
    // file and fails for its 297 bytes where 341 are needed, while g.TXT fails before its contents
    // matter.
    const Case cases[] = {
        {"a.SPF", variant(spf, [](Bytes& b) { b.pop_back(); }),
         "This is NOT a valid Performance-file!"},
        {"b.SPF", variant(spf, [](Bytes& b) { b[0] = 's'; }),
         "This is NOT a valid Performance-file!"},
        {"c.SPF",
         variant(spf,
                 [](Bytes& b) { std::copy_n("Sonvirelle Zq4n Performance-bank ", 33, b.begin()); }),
         "This is NOT a valid Performance-file!"},
        {"d.SYX", variant(syx, [](Bytes& b) { b.push_back(0xF7); }),
         "This is NOT a valid Performance-file!"},
        {"e.SYX", variant(syx, [](Bytes& b) { b[9] = 0x80; }),
         "This is NOT a valid Performance-file!"},
        {"f.SYX", spf, "This is NOT a valid Performance-file!"},
        {"g.TXT", spf, "Filetype is not supported!"},
        {"noextension", spf, "Filetype is not supported!"},
    };
    const auto before = Slots(bank);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Errors.clear();
        WriteBytes(PathOf(c.name), c.contents);
        EXPECT_FALSE(bank.LoadPerformanceFile(10, PathOf(c.name)));
        EXPECT_EQ(prompts.Errors, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(Slots(bank), before);
    // The file is good here; the slot is refused because valid slots end at 127.
    EXPECT_FALSE(bank.LoadPerformanceFile(128, PathOf("good.SPF")));
}

TEST_F(BankFiles, SavingAnEmptySlotCreatesNoFile) {
    EXPECT_FALSE(bank.SavePerformanceFile(7, PathOf("empty"), 0));
    EXPECT_FALSE(bank.SavePerformanceFile(128, PathOf("invalid"), 0));
    // One message for two failed saves: the empty slot is reported, the slot number out of range
    // is refused silently.
    EXPECT_EQ(prompts.Errors, std::vector<std::string>{"Performance contains no data!"});
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(BankFiles, OverwriteAnsweredNoLeavesEveryKindOfFileByteIdentical) {
    const std::function<bool()> saves[] = {
        [&] { return bank.SaveBankFile(PathOf("old.SPB"), false, 1); },
        [&] { return bank.SaveBankFile(PathOf("old.MID"), true, 2); },
        [&] { return bank.SavePerformanceFile(0, PathOf("old.SPF"), 0); },
        [&] { return bank.SavePerformanceFile(0, PathOf("old.SYX"), 2); },
    };
    // Entry i is the file that entry i of saves writes, so both lists have to keep the same order.
    const char* names[] = {"old.SPB", "old.MID", "old.SPF", "old.SYX"};
    const Bytes previous = {'k', 'e', 'e', 'p'};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        WriteBytes(PathOf(names[i]), previous);
        prompts.Questions.clear();
        EXPECT_FALSE(saves[i]());
        // Exactly one question per save, and it carries the full path, not just the file name.
        EXPECT_EQ(prompts.Questions, std::vector<std::string>{PathOf(names[i])});
        EXPECT_EQ(ReadBytes(PathOf(names[i])), previous);
    }
    EXPECT_TRUE(prompts.Errors.empty());
    EXPECT_EQ(FolderContents().size(), 4u) << "no temporary file left behind";
}

TEST_F(BankFiles, OverwriteAnsweredYesReplacesTheFileAndKeepsItsPermissions) {
    WriteBytes(PathOf("old.SPB"), {'o', 'l', 'd'});
    fs::permissions(PathOf("old.SPB"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    prompts.OverwriteAnswer = true;
    // The name is given without its extension, so the existing old.SPB is found only if the
    // extension is added before looking for a file to replace.
    ASSERT_TRUE(bank.SaveBankFile(PathOf("old"), false, 1));
    EXPECT_EQ(fs::file_size(PathOf("old.SPB")), 33'825u);
    EXPECT_EQ(fs::status(PathOf("old.SPB")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"old.SPB"});
}

TEST_F(BankFiles, OnlyAFileAboutToBeSavedOverIsOfferedForKeeping) {
    std::vector<std::string> offered;
    // Runs after the user agreed and before the old contents are gone. Of the three saves below,
    // the first finds no file, the second is refused, and the third makes the one call.
    bank.OnBeforeOverwrite = [&](const std::string& file) {
        offered.push_back(file);
        EXPECT_EQ(ReadBytes(file), (Bytes{'o', 'l', 'd'})) << "offered before it is replaced";
    };
    ASSERT_TRUE(bank.SaveBankFile(PathOf("new.SPB"), false, 1));
    WriteBytes(PathOf("old.SPF"), {'o', 'l', 'd'});
    EXPECT_FALSE(bank.SavePerformanceFile(0, PathOf("old.SPF"), 0)) << "the user said no";
    prompts.OverwriteAnswer = true;
    ASSERT_TRUE(bank.SavePerformanceFile(0, PathOf("old.SPF"), 0));
    EXPECT_EQ(offered, std::vector<std::string>{PathOf("old.SPF")});
}

TEST_F(BankFiles, MidiFileForUserBankTwoHasTheFixedLayout) {
    ASSERT_TRUE(bank.SaveBankFile(PathOf("for-user-2.spb"), true, 2));
    const Bytes file = ReadBytes(PathOf("for-user-2.MID"));
    // 37 bytes of headers and settings, 128 performances of 355 bytes and 4 bytes of track end: 37
    // + 45,440 + 4. A performance takes 341 bytes of dumps and 2 more for each of its seven
    // events.
    ASSERT_EQ(file.size(), 45'481u);
    // The track length 0x0000B193 is 45,459, which is the file size less the 22 bytes up to the
    // end of the length field. It has to change with any change to the events.
    EXPECT_EQ(ToHex(Bytes(file.begin(), file.begin() + 37)),
              "4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 B1 93 "
              "00 FF 58 04 04 02 18 08 00 FF 51 03 07 A1 20");
    // After a delay of 10 ticks and F0 comes the length of the rest of the message: 0x3E = 62, one
    // less than the 63-byte dump because F0 is not counted.
    EXPECT_EQ(ToHex(Bytes(file.begin() + 37, file.begin() + 48)),
              "0A F0 3E 43 00 63 00 34 78 00 00");
    // Slot 127, Layer 4: the last event before the end of the track.
    EXPECT_EQ(ToHex(Bytes(file.end() - 62, file.end() - 51)), "0A F0 37 43 00 63 00 2D 7C 7F 00");
    EXPECT_EQ(ToHex(Bytes(file.end() - 4, file.end())), "00 FF 2F 00");
}

TEST_F(BankFiles, SaveIntoAMissingFolderIsReported) {
    EXPECT_FALSE(bank.SaveBankFile(PathOf("no/such/folder/bank"), false, 1));
    EXPECT_FALSE(bank.SavePerformanceFile(0, PathOf("no/such/folder/perf"), 2));
    EXPECT_EQ(prompts.Errors,
              (std::vector<std::string>{"Unable to save file!", "Unable to save file!"}));
}

// The child process may write at most 1000 bytes per file, so every save fails part-way
// through, as on a full disk.
TEST_F(BankFiles, SaveThatFailsPartWayLeavesTheOldFileIntact) {
    // Longer than the limit of 1000 bytes, so even this old content could not be written again by
    // the child.
    const Bytes previous(1234, 0x5A);
    WriteBytes(PathOf("keep.SPB"), previous);
    WriteBytes(PathOf("keep.MID"), previous);
    prompts.OverwriteAnswer = true;
    // The child has its own copy of prompts and of the test's results, so what it saw has to come
    // back through a pipe.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        // By default this signal ends the process at the limit. Ignored, it lets the write fail
        // with EFBIG, which the save can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Set in the child alone, since a lowered hard limit cannot normally be raised again and
        // would hamper the tests that follow.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool bankSaved = bank.SaveBankFile(PathOf("keep.SPB"), false, 1);
        const bool midiSaved = bank.SaveBankFile(PathOf("keep.MID"), true, 1);
        // A save that wrongly succeeds puts "saved" in front, so the parent's comparison fails
        // with a readable reason.
        std::string report = (bankSaved || midiSaved) ? "saved" : "";
        for (const std::string& error : prompts.Errors) {
            report += error + "|";
        }
        (void)!::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char chunk[256];
    // Reading ends when the last writing end is closed, so the parent has to close its own copy
    // first or it would wait forever.
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string expected = std::string("Unable to save file!\n") + std::strerror(EFBIG) + "|";
    EXPECT_EQ(report, expected + expected);
    EXPECT_EQ(ReadBytes(PathOf("keep.SPB")), previous);
    EXPECT_EQ(ReadBytes(PathOf("keep.MID")), previous);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"keep.MID", "keep.SPB"}));
}

// A process id that has just ended: a child that exits at once, waited for.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    // Until it is waited for, an ended child still occupies its process id and would look alive to
    // the check on temporary files.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(BankFiles, ASaveRemovesTheTemporaryFilesKilledSavesOfThatFileLeftBehind) {
    // Temporary names have the form file, ".tmp-", process id, "-", number. The save may remove
    // one only if it belongs to the file being saved, is well formed, and its process is gone;
    // each kept name misses one of these.
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> kept = {
        "live.SPB.tmp-" + running + "-0", // another program's save in progress
        "live.SPB.tmp-" + self + "-9",    // a save of this program's other thread
        "other.SPB.tmp-" + ended + "-0",  // the temporary file of another file
        "live.SPB.tmp-" + ended + "-x",   // not a name our saves give
        "live.SPB.tmp-" + ended,          // nor this
        "live.SPB.tmp-0-1"};              // nor this
    for (const std::string& name : kept) {
        WriteBytes(PathOf(name), {1});
    }
    WriteBytes(PathOf("live.SPB.tmp-" + ended + "-0"), {1});
    WriteBytes(PathOf("live.SPB.tmp-" + ended + "-17"), {1});
    // Matches the pattern with an ended process, so only its being a link saves it. Its target is
    // in the kept list as well.
    fs::create_symlink(PathOf("other.SPB.tmp-" + ended + "-0"),
                       PathOf("live.SPB.tmp-" + ended + "-5"));

    ASSERT_TRUE(bank.SaveBankFile(PathOf("live.SPB"), false, 1));

    std::vector<std::string> expected = kept;
    expected.push_back("live.SPB");
    expected.push_back("live.SPB.tmp-" + ended + "-5"); // a link is none of our files
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderContents(), expected);
}

TEST(BankFilesWithoutPrompts, NeverOverwritesAnExistingFile) {
    BankWorkspace workspace;
    // Without a prompts object nobody can be asked, and the save then has to behave as if the
    // answer were no.
    TPerfBank bank(nullptr, workspace);
    char pattern[] = "/tmp/bankfiles.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path file = fs::path(pattern) / "x.SPB";
    WriteBytes(file, {1, 2, 3});
    EXPECT_FALSE(bank.SaveBankFile(file.string(), false, 1));
    EXPECT_EQ(ReadBytes(file), (Bytes{1, 2, 3}));
    fs::remove_all(pattern);
}

} // namespace
} // namespace sonvirelle
