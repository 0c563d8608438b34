/*
 * Feeds the bank page damaged files and disks that cannot be written, and checks that the user
 * gets one error box and loses nothing. GoodFiles makes valid files from a bank of its own, and
 * the tests cut, corrupt or reuse their bytes. FileFaults clicks a button, answers the file dialog
 * from a timer, and compares a snapshot taken before the faults with one taken after each. Both
 * tests end by loading a good bank, which shows that the window still works after the failures.
 * SaveFaults runs its test once for each DiskFault.
 */
#include "AreaTestSupport.h"
#include "BankArea.h"
#include "FaultsTestSupport.h"
#include "ScratchDisk.h"

#include "BankPrompts.h"
#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sonvirelle::testing {
namespace {

// A file that cannot be opened reads as no bytes, just like an empty one.
Bytes FileBytes(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Opening for writing drops what the file held before, so it ends up with exactly these bytes.
void WriteFileBytes(const QString& path, const Bytes& bytes) {
    std::ofstream file(path.toStdString(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Good files of every kind, written by a bank of its own whose slots are named "File001"...
class GoodFiles {
public:
    explicit GoodFiles(const QString& folder) : Folder(folder) {
        for (int slot = 0; slot < BankSize; ++slot) {
            Bank.CopyIn(slot, Named(SlotName("File", slot)));
        }
    }
    // The upper-case suffix picks the writer: SPB and MID save the whole bank, anything else saves
    // slot 0 alone. "perf.SYX", for example, is saved as good-perf.SYX with type 2, read back and
    // left in the folder.
    Bytes Of(const char* name) {
        const QString path = QDir(Folder).filePath(QStringLiteral("good-") + name);
        const QString suffix = QFileInfo(path).suffix();
        if (suffix == QStringLiteral("SPB") || suffix == QStringLiteral("MID")) {
            Bank.SaveBankFile(path.toStdString(), suffix == QStringLiteral("MID"), 1);
        } else {
            Bank.SavePerformanceFile(0, path.toStdString(),
                                     suffix == QStringLiteral("SYX") ? 2 : 0);
        }
        return FileBytes(path);
    }

private:
    QString Folder;
    // Must stay above Bank: members are built in this order and destroyed in reverse, and Bank is
    // built with a reference to the workspace.
    BankWorkspace Workspace;
    TPerfBank Bank{nullptr, Workspace};
};

// The bank page on a scripted MIDI system, bank A holding "Kept001".."Kept128", with the file
// dialogs answered as a user answers them.
class FileFaults : public AreaWindowTest<BankArea> {
protected:
    QTemporaryDir Files;

    // Slot 4, "Kept005", is selected rather than the first, so that a failed load which falls back
    // to slot 0 shows in the comparison. Sent messages are cleared last, or those of the set-up
    // would count as traffic caused by a fault.
    void SetUp() override {
        AreaWindowTest::SetUp();
        FillNamed(*Window, 1, "Kept");
        Window->SelectPerformance(4);
        Window->ShowPerformance();
        Click("BtnPageBank");
        ClearSent();
    }

    TPerfBank& BankOf(int bankNo) { return *Window->State().BankEntry(bankNo).Bank; }
    QTreeWidget& List() { return Window->Lists().List(1); }
    QString InFiles(const QString& name) { return Files.filePath(name); }

    // Clicks button and, when its file dialog opens, picks file with filter (1-based).
    void ClickAndChoose(const char* button, const QString& file, int filter = 1) {
        // Click blocks while the dialog is open, so the answer has to come from a timer running in
        // the dialog's event loop. Being local, the timer dies with this call when no dialog opens
        // and cannot answer a later one.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            // Stopped at once, so that one click answers one dialog.
            answer.stop();
            // Turns the 1-based filter into a list index. An index outside the list gives an empty
            // string instead of an assertion.
            dialog->selectNameFilter(dialog->nameFilters().value(filter - 1));
            dialog->selectFile(file);
            // QFileDialog makes accept protected while QDialog has it public. The call is virtual,
            // so QFileDialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        answer.start();
        Click(button);
    }

    // Everything the user had: both banks, the performance being edited and what the window
    // shows of them, with nothing sent to the instrument.
    struct Held {
        // The defaulted comparison covers every member, so a field added here is compared without
        // further work, but WhatTheUserHas must fill it in the same order.
        Slots bankA, bankB;
        int perf;
        QStringList display, labels;
        QString rowName;
        bool operator==(const Held&) const = default;
    };
    // Messages to the instrument are not part of the snapshot. A test that cares about them checks
    // Sent() as well.
    Held WhatTheUserHas() {
        return {BankSlots(*Window, 1),
                BankSlots(*Window, 2),
                Perf(),
                Get<TVurxLCD>("LCDPerformance").Text(),
                {Get<TVurxLabel>("Bank1NameLabel").Text(), Window->State().Active().FileName},
                List().topLevelItem(Perf())->text(2)};
    }

    // The window still loads: a good bank file replaces bank A and shows its first slot.
    void ExpectAGoodBankStillLoads(GoodFiles& good) {
        const QString path = InFiles(QStringLiteral("good.SPB"));
        WriteFileBytes(path, good.Of("bank.SPB"));
        // The last fault left its box in the list, which would be taken for a failure of this
        // load.
        Prompts.Errors.clear();
        ClickAndChoose("BtnBEBankFileLoad", path);
        EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
        // Slot 0 is shown as number 001 and SlotName ends in a blank, hence the blank at the end.
        // The stem "File" proves that the record came from the file and not from the "Kept" bank.
        EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 File001 "));
        EXPECT_EQ(Get<TVurxLabel>("Bank1NameLabel").Text(), QStringLiteral("good.SPB"));
    }
};

TEST_F(FileFaults, CorruptTruncatedOrEmptyFilesOfEveryKindAreRefusedAndChangeNothing) {
    GoodFiles good(Files.path());
    const Bytes bank = good.Of("bank.SPB");
    const Bytes midi = good.Of("bank.MID");
    const Bytes performance = good.Of("perf.SPF");
    const Bytes sysEx = good.Of("perf.SYX");
    const auto cut = [](const Bytes& bytes, std::size_t size) {
        return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    };
    // Takes its bytes by value, so the good file's contents stay whole for the other cases. The
    // position must lie inside them.
    const auto corrupt = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    const QString notABank = QStringLiteral("BankError: This is NOT a valid Performance-bank!");
    const QString notAPerformance =
        QStringLiteral("BankError: This is NOT a valid Performance-file!");
    // The damage ranges from no bytes at all to a single one: cut.SYX lacks just its last byte,
    // and corrupt.SYX has 0x90 in its middle, whose top bit no data byte of a SysEx message may
    // have.
    const struct {
        const char* name;
        Bytes contents;
        const char* button;
        QString box;
    } cases[] = {
        {"cut.SPB", cut(bank, bank.size() / 2), "BtnBEBankFileLoad", notABank},
        {"empty.SPB", {}, "BtnBEBankFileLoad", notABank},
        {"zeros.SPB", Bytes(bank.size(), 0), "BtnBEBankFileLoad", notABank},
        {"corrupt.SPB", corrupt(bank, 40, 0xFF), "BtnBEBankFileLoad", notABank},
        // The bank loader reads only its own format: a MIDI file's name leads to its .SPB twin.
        {"user.MID", cut(midi, 1000), "BtnBEBankFileLoad",
         QStringLiteral("BankError: Unable to open file!")},
        {"whole.MID", midi, "BtnBEPerfFileLoad",
         QStringLiteral("BankError: Filetype is not supported!")},
        {"cut.SPF", cut(performance, 200), "BtnBEPerfFileLoad", notAPerformance},
        {"empty.SPF", {}, "BtnBEPerfFileLoad", notAPerformance},
        {"cut.SYX", cut(sysEx, sysEx.size() - 1), "BtnBEPerfFileLoad", notAPerformance},
        {"corrupt.SYX", corrupt(sysEx, 12, 0x90), "BtnBEPerfFileLoad", notAPerformance},
        {"empty.SYX", {}, "BtnBEPerfFileLoad", notAPerformance},
    };
    // Taken once for all cases, so a change made by one bad file cannot become the accepted state
    // for the next.
    const Held before = WhatTheUserHas();
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        const QString path = InFiles(QString::fromLatin1(bad.name));
        WriteFileBytes(path, bad.contents);
        Prompts.Errors.clear();
        ClickAndChoose(bad.button, path);
        // Comparing whole lists demands exactly one box with this text; a second box fails as much
        // as none.
        EXPECT_EQ(Prompts.Errors, QStringList(bad.box)) << Prompts.Errors.join("; ").toStdString();
        EXPECT_TRUE(WhatTheUserHas() == before) << "something the user had changed";
        EXPECT_TRUE(Sent().empty()) << "the instrument was sent something";
        // A refused load must not rewrite the file it read either.
        EXPECT_EQ(FileBytes(path), bad.contents);
    }
    ExpectAGoodBankStillLoads(good);
}

enum class DiskFault { Full, ReadOnly };

class SaveFaults : public FileFaults, public ::testing::WithParamInterface<DiskFault> {};

TEST_P(SaveFaults, EveryKindOfSaveIsReportedAndLeavesTheOldFileAndTheWindowAsTheyWere) {
    GoodFiles good(Files.path());
    const QString folder = InFiles(QStringLiteral("disk"));
    // A local of the test, so it is destroyed before the temporary folder around it is removed,
    // also when the test skips or fails early.
    ScratchDisk disk(folder);
    if (!disk.MountRefused().empty()) {
        GTEST_SKIP() << "mounting a small tmpfs was refused (" << disk.MountRefused()
                     << "): a full or read-only disk needs a process that may mount";
    }
    const QDir onDisk(folder);
    const struct {
        const char* name;
        const char* button;
        int filter;
    } saves[] = {
        {"old.SPB", "BtnBEBankFileSave", 1},
        {"old.MID", "BtnBEBankFileSave", 2},
        {"old.SPF", "BtnBEPerfFileSave", 1},
        {"old.SYX", "BtnBEPerfFileSave", 2},
    };
    // The old files have to be in place before the disk is filled or made read-only, as nothing
    // could be written to it afterwards.
    for (const auto& save : saves) {
        WriteFileBytes(onDisk.filePath(QString::fromLatin1(save.name)), good.Of(save.name));
    }
    QString box = QStringLiteral("BankError: Unable to save file!");
    if (GetParam() == DiskFault::Full) {
        disk.Fill(onDisk.filePath(QStringLiteral("filler")));
        // The full disk's box carries the system's reason on a second line, while the read-only
        // one ends after the first. The text comes from strerror because it depends on the locale.
        box += QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(ENOSPC));
    } else {
        ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    }
    // Listed after the filler was written, so the filler is expected and any other additional name
    // is a leftover of a failed save.
    const QStringList filesBefore = onDisk.entryList(QDir::Files, QDir::Name);

    const Held before = WhatTheUserHas();
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        const QString path = onDisk.filePath(QString::fromLatin1(save.name));
        // Read just before the save, so the comparison shows whether this very save touched the
        // file.
        const Bytes old = FileBytes(path);
        Prompts.Errors.clear();
        ClickAndChoose(save.button, path, save.filter);
        EXPECT_EQ(Prompts.Errors, QStringList(box));
        EXPECT_EQ(FileBytes(path), old) << "the old file was damaged";
        EXPECT_EQ(onDisk.entryList(QDir::Files, QDir::Name), filesBefore) << "a file was left";
        EXPECT_TRUE(WhatTheUserHas() == before) << "something the user had changed";
    }
    // The good bank is written next to the small disk and not on it, so this works while that disk
    // is still full or read-only.
    ExpectAGoodBankStillLoads(good);
}

// The lambda ends the test names in Full and ReadOnly instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Disk, SaveFaults, ::testing::Values(DiskFault::Full, DiskFault::ReadOnly),
                         [](const auto& info) {
                             return info.param == DiskFault::Full ? "Full" : "ReadOnly";
                         });

} // namespace
} // namespace sonvirelle::testing
