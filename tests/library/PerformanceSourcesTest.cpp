#include "PerformanceSources.h"
#include "FileBytes.h"
#include "LibraryFixtures.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace sonvirelle {
namespace {

using testing::BankWriter;
using testing::NamedPerformance;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

const PerformanceRecord Pad = NamedPerformance("Glass Pd", 12);
const PerformanceRecord Bass = NamedPerformance("Deep Bs", 5);

std::vector<std::pair<int, std::string>> SlotsAndNames(const PerformanceFileContents& contents) {
    std::vector<std::pair<int, std::string>> found;
    for (const FoundPerformance& performance : contents.Performances) {
        found.emplace_back(performance.Slot,
                           std::string(performance.Record.begin(), performance.Record.begin() + 8));
    }
    return found;
}

// User-bank dumps back to back, as a MIDI monitor saves them: the SysEx events of a MIDI file
// the editor saved.
QByteArray DumpsOf(const QString& midiFile) {
    const QByteArray midi = ReadFileBytes(midiFile);
    QByteArray dumps;
    for (qsizetype at = 0; (at = midi.indexOf(char(0xF0), at)) >= 0;) {
        const auto length = static_cast<unsigned char>(midi[at + 1]);
        dumps += char(0xF0) + midi.mid(at + 2, length);
        at += 2 + length;
    }
    return dumps;
}

TEST(PerformanceSources, EveryFileKindGivesItsPerformancesWithTheirSlots) {
    QTemporaryDir folder;
    BankWriter writer({Pad, Bass});
    writer.Bank.CopyIn(9, Pad); // a performance twice in one bank is found twice
    ASSERT_TRUE(writer.SaveBank(folder.filePath("pads.spb")));
    ASSERT_TRUE(writer.SaveMidi(folder.filePath("user2.MID"), 2));
    ASSERT_TRUE(writer.SavePerformance(folder.filePath("bass.SPF"), 1, PerformanceFileKind));
    ASSERT_TRUE(writer.SavePerformance(folder.filePath("pad.SYX"), 0, SysExFileKind));
    WriteFileBytes(folder.filePath("dumps.syx"), DumpsOf(folder.filePath("user2.MID")));

    const std::vector<std::pair<int, std::string>> bank = {
        {0, "Glass Pd"}, {1, "Deep Bs "}, {9, "Glass Pd"}};
    const struct {
        const char* file;
        std::vector<std::pair<int, std::string>> expected;
    } cases[] = {
        {"pads.spb", bank},
        {"user2.MID", bank},
        {"dumps.syx", bank},
        {"bass.SPF", {{-1, "Deep Bs "}}},
        {"pad.SYX", {{-1, "Glass Pd"}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.file);
        const PerformanceFileContents contents =
            ReadPerformances(folder.filePath(item.file).toStdString());
        EXPECT_EQ(contents.Error, "");
        EXPECT_EQ(SlotsAndNames(contents), item.expected);
    }
    // The bytes come through whole, not only the name.
    const auto fromMidi = ReadPerformances(folder.filePath("user2.MID").toStdString());
    ASSERT_EQ(fromMidi.Performances.size(), 3u);
    EXPECT_EQ(fromMidi.Performances[1].Record, Bass);
}

TEST(PerformanceSources, BrokenFilesGiveAReasonAndNothingElse) {
    QTemporaryDir folder;
    BankWriter writer({Pad});
    ASSERT_TRUE(writer.SaveMidi(folder.filePath("whole.mid"), 1));
    QByteArray midi = ReadFileBytes(folder.filePath("whole.mid"));
    QByteArray badCheck = midi;
    // Every dump of slot 0 is in the first few hundred bytes; break the first one's check byte.
    const qsizetype firstEnd = badCheck.indexOf(char(0xF7));
    badCheck[firstEnd - 1] = static_cast<char>((badCheck[firstEnd - 1] + 1) & 0x7F);
    // A byte with its top bit set keeps the check byte right (it counts its low seven bits) but
    // is no MIDI data: sent on, it would end the frame early.
    QByteArray highByte = midi;
    highByte[firstEnd - 2] = static_cast<char>(highByte[firstEnd - 2] | 0x80);
    const struct {
        const char* file;
        QByteArray bytes;
        std::string error;
    } cases[] = {
        {"high.mid", highByte, "The file holds no complete performance."},
        {"empty.SPB", {}, "This is NOT a valid Performance-bank!"},
        {"text.spf", "Sonvirelle Zq4n Performance-file but short",
         "This is NOT a valid Performance-file!"},
        {"cut.mid", midi.left(200), "The file holds no complete performance."},
        {"check.mid", badCheck, "The file holds no complete performance."},
        {"notmidi.mid", "RIFF....WAVE", "This is NOT a valid MIDI file!"},
        {"noise.syx", QByteArray(500, char(0xF0)), "The file holds no complete performance."},
        {"other.txt", "x", "Filetype is not supported!"},
    };
    // A bank of empty slots only is a valid file with nothing in it for the library.
    ASSERT_TRUE(BankWriter({}).SaveBank(folder.filePath("empty-slots.SPB")));
    EXPECT_EQ(ReadPerformances(folder.filePath("empty-slots.SPB").toStdString()).Error,
              "The file holds no complete performance.");
    for (const auto& item : cases) {
        SCOPED_TRACE(item.file);
        WriteFileBytes(folder.filePath(item.file), item.bytes);
        const PerformanceFileContents contents =
            ReadPerformances(folder.filePath(item.file).toStdString());
        EXPECT_EQ(contents.Error, item.error);
        EXPECT_TRUE(contents.Performances.empty());
    }
    EXPECT_EQ(ReadPerformances(folder.filePath("missing.SPB").toStdString()).Error,
              "Unable to open file!");
}

// A cut-off capture is a long run of F0 bytes with an end byte only far behind it. It takes no
// longer to read than any other bytes, and the dumps behind the run are still found.
TEST(PerformanceSources, ARunOfStartBytesIsReadInTimeInProportionToItsSize) {
    QTemporaryDir folder;
    ASSERT_TRUE(BankWriter({Pad}).SaveMidi(folder.filePath("user1.MID"), 1));
    const QByteArray dumps = DumpsOf(folder.filePath("user1.MID"));
    const struct {
        const char* file;
        QByteArray bytes;
        std::vector<std::pair<int, std::string>> expected;
    } cases[] = {
        {"run.syx", QByteArray(300 * 1024, char(0xF0)) + char(0xF7), {}},
        {"run-then-dumps.syx", QByteArray(300 * 1024, char(0xF0)) + dumps, {{0, "Glass Pd"}}},
        {"run-of-ends.syx", QByteArray(300 * 1024, char(0xF7)) + dumps, {{0, "Glass Pd"}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.file);
        WriteFileBytes(folder.filePath(item.file), item.bytes);
        const auto started = std::chrono::steady_clock::now();
        const PerformanceFileContents contents =
            ReadPerformances(folder.filePath(item.file).toStdString());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
        EXPECT_EQ(SlotsAndNames(contents), item.expected);
    }
}

} // namespace
} // namespace sonvirelle
