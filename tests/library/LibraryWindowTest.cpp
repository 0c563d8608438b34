/*
 * Drives a LibraryWindow over a real library file in a temporary folder with simulated keys and
 * clicks, then checks both what the window shows and what the store holds. The fixture records
 * three performances before it builds the window, and sends the window's messages to a list
 * instead of a dialog. Tests that leave the window's thread or wait for rows run the event loop
 * until the result arrives. The dialog test builds a second window, because the shared one no
 * longer opens its own message box.
 */
#include "LibraryWindow.h"
#include "DialogLook.h"
#include "LibraryFixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::BankWriter;
using testing::NamedPerformance;

class LibraryWindowTest : public ::testing::Test {
protected:
    // Members are destroyed from last to first, so the window goes before the store it was built
    // on, and the store before the folder that holds its file.
    QTemporaryDir Folder;
    LibraryStore Store;
    std::unique_ptr<LibraryWindow> Window;
    QStringList Messages;

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test meets a null Window.
        ASSERT_TRUE(Store.Open(Folder.filePath("library.sqlite")));
        // The list is shown by name, not in this order: Cold Pad is row 0, Slap Bs row 1 and Warm
        // Pad row 2.
        Store.Record(std::vector<Sighting>{{NamedPerformance("Warm Pad", 12), "/b/pads.SPB", 0},
                                           {NamedPerformance("Cold Pad", 12), "/b/pads.SPB", 1},
                                           {NamedPerformance("Slap Bs", 5), "/b/bass.SPB", 0}},
                     SeenHow::Loaded);
        Window = std::make_unique<LibraryWindow>(Store);
        Window->ShowMessage = [this](const QString& text) { Messages.append(text); };
        Window->show();
    }

    // Reads only the rows the model has loaded so far, which for a long result is its first part.
    QStringList ShownNames() {
        QStringList names;
        for (int row = 0; row < Window->Model().rowCount(); ++row) {
            names.append(Window->Model().At(row).Name);
        }
        return names;
    }
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // view around it.
    void ClickRow(int row) {
        QTableView& list = Window->List();
        QTest::mouseClick(
            list.viewport(), Qt::LeftButton, {},
            list.visualRect(Window->Model().index(row, LibraryModel::ColumnName)).center());
    }
};

TEST_F(LibraryWindowTest, TypingNarrowsTheListAndTheDetailsEditTheCurrentEntry) {
    EXPECT_EQ(ShownNames(), (QStringList{"Cold Pad", "Slap Bs", "Warm Pad"}));
    EXPECT_EQ(Window->CountLabel().text(), "3 found of 3");
    // The words match separately, in any order, and an unfinished one counts: Cold Pad has "pad"
    // but nothing for "w".
    QTest::keyClicks(&Window->SearchField(), "pad w");
    EXPECT_EQ(ShownNames(), QStringList{"Warm Pad"});

    QStringList loaded;
    Window->OnLoad = [&](const LibraryEntry& entry) { loaded.append(entry.Name); };
    ClickRow(0);
    EXPECT_TRUE(loaded.isEmpty()) << "a click only selects";
    QTest::keyClick(&Window->List(), Qt::Key_Return);
    EXPECT_EQ(loaded, QStringList{"Warm Pad"});
    QLineEdit* tagsField = nullptr;
    // The tags field is known by its placeholder. The pointer stays null if no field has it, and
    // the assertion stops the test before a key is sent.
    for (QLineEdit* field : Window->findChildren<QLineEdit*>()) {
        tagsField = field->placeholderText() == "Tags" ? field : tagsField;
    }
    ASSERT_NE(tagsField, nullptr);
    QTest::keyClicks(tagsField, "evening strings");
    QTest::keyClick(tagsField, Qt::Key_Return);
    EXPECT_EQ(Window->Model().At(0).Tags, "evening strings");
    // "even" is in no name, so finding Warm Pad again proves that the tags were kept and are
    // searched by the beginning of a word.
    Window->SearchField().clear();
    QTest::keyClicks(&Window->SearchField(), "even");
    EXPECT_EQ(ShownNames(), QStringList{"Warm Pad"});
}

TEST_F(LibraryWindowTest, RowsAreReadAPageAtATimeAsTheListScrollsToThem) {
    std::vector<Sighting> many;
    for (int i = 0; i < 250; ++i) {
        // Starting at 1000 gives all numbers four digits, so name order equals number order;
        // without it Zz10 would sort before Zz2. The remainder keeps the slot within a bank.
        many.push_back(
            {NamedPerformance("Zz" + std::to_string(1000 + i), 7, i), "/b/many.SPB", i % BankSize});
    }
    Store.Record(many, SeenHow::Loaded);
    QTest::keyClicks(&Window->SearchField(), "zz");
    // FoundRows counts all hits, rowCount only those loaded. The 253 are these 250 and the
    // fixture's three.
    EXPECT_EQ(Window->Model().FoundRows(), 250);
    EXPECT_EQ(Window->Model().rowCount(), LibraryModel::PageRows);
    EXPECT_EQ(Window->CountLabel().text(), "250 found of 253");
    // Reaching the bottom makes the view ask for more rows while events are processed. The limit
    // of five rounds ends the loop if none come, and the assertion after it reports that.
    for (int scroll = 0; scroll < 5 && Window->Model().rowCount() < 250; ++scroll) {
        Window->List().scrollToBottom();
        QApplication::processEvents();
    }
    ASSERT_EQ(Window->Model().rowCount(), 250);
    // A row skipped or repeated where two pages meet would shift the names after it: row 100 must
    // be Zz1100.
    for (int row = 0; row < 250; ++row) {
        ASSERT_EQ(Window->Model().At(row).Name,
                  QString::fromStdString("Zz" + std::to_string(1000 + row)));
    }
}

TEST_F(LibraryWindowTest, AFolderIsImportedOffTheWindowsThreadAndTheBrokenFilesAreNamed) {
    QDir folder(Folder.path());
    ASSERT_TRUE(folder.mkpath("in/deeper"));
    for (int i = 0; i < 20; ++i) {
        BankWriter({NamedPerformance("Imp" + std::to_string(i), 3, i)})
            .SaveBank(folder.filePath(QStringLiteral("in/deeper/%1.SPB").arg(i)));
    }
    QFile broken(folder.filePath("in/broken.SPF"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no");
    broken.close();

    QSignalSpy finished(Window.get(), &LibraryWindow::ImportFinished);
    ASSERT_TRUE(Window->StartImport({folder.filePath("in")}));
    EXPECT_FALSE(Window->StartImport({folder.filePath("in")})) << "one import at a time";
    // Waiting runs the event loop, through which the outcome reaches the window.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(Window->Importing());
    // Twenty banks of one performance each; their empty slots are not kept.
    EXPECT_EQ(Store.Count(), 3 + 20);
    // The 21 files are the 20 banks in the subfolder and the broken one, which counts as a file
    // but adds no performance.
    EXPECT_TRUE(
        Window->CountLabel().text().startsWith("Imported 21 files: 20 performances, 20 new"))
        << Window->CountLabel().text().toStdString();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(folder.filePath("in/broken.SPF") +
                                     ": This is NOT a valid Performance-file!"))
        << Messages[0].toStdString();
}

// The editor ends while an import reads a folder of large captures (cut-off dumps, so each file
// read is named as unreadable): the window goes at once and takes the import with it.
TEST_F(LibraryWindowTest, ClosingTheProgramDuringAnImportEndsItWithinASecond) {
    QDir folder(Folder.path());
    ASSERT_TRUE(folder.mkpath("captures"));
    QFile capture(folder.filePath("captures/0.syx"));
    ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
    // One start byte repeated up to a single end byte, 4 MiB in all.
    capture.write(QByteArray(4 * 1024 * 1024 - 1, char(0xF0)) + char(0xF7));
    capture.close();
    for (int i = 1; i < 150; ++i) {
        // Links give the import 150 names to read, 600 MiB in total, while the disk holds the data
        // once.
        ASSERT_TRUE(capture.link(folder.filePath(QStringLiteral("captures/%1.syx").arg(i))));
    }
    // Abandoned, the import ends without a word: a message box would hold the program up.
    QSignalSpy finished(Window.get(), &LibraryWindow::ImportFinished);
    ASSERT_TRUE(Window->StartImport({folder.filePath("captures")}));
    // Progress in the label shows that the import is really under way before it is abandoned.
    QTRY_VERIFY(Window->CountLabel().text().contains(" of 150 files"));
    Window->AbandonImport();
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_EQ(Messages, QStringList{});

    // A second import must start, so abandoning the first leaves the window usable.
    ASSERT_TRUE(Window->StartImport({folder.filePath("captures")}));
    QTRY_VERIFY(Window->CountLabel().text().contains(" of 150 files"));
    QElapsedTimer closing;
    closing.start();
    // Destroying the window has to stop the running import as well, so the time measured includes
    // that.
    Window.reset();
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_EQ(Store.Count(), 3);
}

TEST_F(LibraryWindowTest, TheSelectedRowsAreExportedAsABankInListOrder) {
    const QString file = Folder.filePath("picked.SPB");
    EXPECT_FALSE(Window->ExportSelection(file));
    EXPECT_EQ(Messages, QStringList{"Select the performances to export first."});
    // Row 2 is selected before row 0, yet the bank follows the list: Cold Pad in slot 0, Warm Pad
    // in slot 1.
    Window->List().selectionModel()->select(
        Window->Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Window->List().selectionModel()->select(
        Window->Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(Window->ExportSelection(file));
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    ASSERT_TRUE(bank.LoadBankFile(file.toStdString()));
    EXPECT_EQ(bank.GetPerfName(0), "Cold Pad");
    EXPECT_EQ(bank.GetPerfName(1), "Warm Pad");
    // The slots behind the exported performances hold the initial one.
    EXPECT_EQ(bank.GetPerfName(2), "InitPerf");
}

// The window's green-on-slate look is for its own controls: a message box or file dialog it
// opens keeps the desktop's readable text and icons.
TEST_F(LibraryWindowTest, DialogsItOpensKeepTheDesktopsLook) {
    LibraryWindow window(Store);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto readable = testing::ExpectDesktopLook;
    testing::InspectModalDialog(
        [&] { window.ShowMessage(QStringLiteral("3 files could not be read.")); }, readable,
        "library-message-box");
    testing::InspectModalDialog([&] { window.ChooseExportFile(); }, readable,
                                "library-export-dialog");
    // Without this check the test would also pass if the window had lost its style sheet
    // altogether.
    EXPECT_TRUE(testing::StyledBySheet(window.SearchField())) << "its own controls keep the look";
}

} // namespace
} // namespace sonvirelle
