/*
 * Tests the MIDI monitor from the bottom up: MonitorLog, a ring of numbered messages;
 * MonitorModel, which shows the part of the log that passes a filter; and MidiMonitorWindow on top
 * of both. A recorded message goes into the log at once but becomes a row only at a later refresh,
 * so the tests refresh by hand or wait for the window's timer before they count rows. The window
 * tests share the MonitorWindow fixture, which presses the real buttons by their captions and
 * collects error texts in place of message boxes.
 */
#include "DialogLook.h"
#include "MidiMonitorWindow.h"
#include "MonitorLog.h"
#include "MonitorModel.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Listed as LFO Speed = +42 (106): the byte before 0xF7 is 0x6A = 106, and 106 - 64 = 42.
const Bytes ParamOut = {0xF0, 0x43, 0x10, 0x63, 0x60, 0x01, 0x1E, 0x6A, 0xF7};
const Bytes RequestOut = {0xF0, 0x43, 0x20, 0x63, 0x50, 0x00, 0x00, 0xF7};
const Bytes NoteIn = {0x90, 0x3C, 0x64};
// The universal identity request, which the monitor lists as plain hex and hides with its Other
// button.
const Bytes ForeignIn = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

TEST(MonitorLog, KeepsTheLastMessagesInOrder) {
    MonitorLog log(3);
    for (std::uint8_t note = 0; note < 5; ++note) {
        log.Append(MidiDirection::In, Bytes{0x90, note, 0x40}, note);
    }
    // Five messages get the numbers 0 to 4 and three stay, so the first is 2; EndNumber is one
    // past the last.
    EXPECT_EQ(log.FirstNumber(), 2u);
    EXPECT_EQ(log.EndNumber(), 5u);
    for (std::uint64_t number = 2; number < 5; ++number) {
        EXPECT_EQ(log.At(number).Bytes[1], number);
        EXPECT_EQ(log.At(number).Kind, MessageKind::Channel);
    }
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
    log.Append(MidiDirection::Out, ParamOut, 9);
    // Clear does not restart the numbering: the next message is number 5, so old numbers are not
    // used again.
    EXPECT_EQ(log.FirstNumber(), 5u);
    EXPECT_EQ(log.At(5).Kind, MessageKind::ParameterChange);
}

// The ring is bounded by bytes as well as by count: large messages push the oldest out, the newest
// is kept whatever its size, and what leaves gives its bytes back.
TEST(MonitorLog, KeepsNoMoreBytesThanItsCapacityButAlwaysTheNewestMessage) {
    MonitorLog log(100, 1000);
    for (int i = 0; i < 5; ++i) {
        log.Append(MidiDirection::In, Bytes(300, 0x01), i);
    }
    // Three messages make 900 bytes; a fourth would make 1200 and pass the limit of 1000.
    EXPECT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.ByteCount(), 900u);
    // Larger than the whole limit: everything else goes and this one stays until the next message
    // arrives, even a 9-byte one.
    log.Append(MidiDirection::In, Bytes(5000, 0x02), 5);
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.At(log.FirstNumber()).Bytes.size(), 5000u);
    log.Append(MidiDirection::Out, ParamOut, 6);
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.ByteCount(), ParamOut.size());
    log.Clear();
    EXPECT_EQ(log.ByteCount(), 0u);
}

// Many messages reach the list as one insertion per refresh, rows that left the ring leave the
// list, and the filter picks by direction and class.
TEST(MonitorModel, FollowsTheLogInBatchesThroughTheFilter) {
    MonitorLog log(100);
    MonitorModel model(log);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The 120 messages get numbers 0 to 119, even ones outgoing and odd ones incoming. With room
    // for 100, numbers 20 to 119 remain, 50 of each direction.
    for (int i = 0; i < 60; ++i) {
        log.Append(MidiDirection::Out, ParamOut, i);
        log.Append(MidiDirection::In, NoteIn, i);
    }
    model.Refresh();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 100); // 20 of the 120 have left the ring
    EXPECT_EQ(model.NumberAt(0), 20u);

    MonitorFilter outOnly;
    outOnly.In = false;
    // SetFilter rebuilds the rows at once; no Refresh is needed before they are counted.
    model.SetFilter(outOnly);
    EXPECT_EQ(model.rowCount(), 50);
    MonitorFilter noChannel;
    noChannel.Kinds[static_cast<std::size_t>(MessageKind::Channel)] = false;
    model.SetFilter(noChannel);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.EntryAt(0).Direction, MidiDirection::Out);

    // The last argument is the time; its last three digits are cut, not rounded: 1234567 is shown
    // as 1.234. The new message pushes out the oldest, so the count stays at 100.
    log.Append(MidiDirection::In, ForeignIn, 1'234'567);
    model.SetFilter({});
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.RowText(99), "     1.234  in   sysex  F0 7E 7F 06 01 F7");
    log.Clear();
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

class MonitorWindow : public ::testing::Test {
protected:
    MidiMonitorWindow window;
    QStringList errors;

    void SetUp() override {
        // ShowError is replaced before anything is clicked; the window's own version opens a modal
        // box, and the test would stand still behind it.
        window.ShowError = [this](const QString& text) { errors.append(text); };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A reference cannot say that nothing was found, so a caption without a button throws, and
    // GoogleTest reports that as a failure of the test.
    QToolButton& Button(const QString& caption) {
        for (QToolButton* button : window.findChildren<QToolButton*>()) {
            if (button->text() == caption) {
                return *button;
            }
        }
        throw std::runtime_error("no button " + caption.toStdString());
    }

    void Click(const QString& caption) { QTest::mouseClick(&Button(caption), Qt::LeftButton); }

    // The order fixes the rows the tests rely on: 0 parameter change, 1 note, 2 request, 3 foreign
    // SysEx.
    void RecordTraffic() {
        window.Record(MidiDirection::Out, ParamOut);
        window.Record(MidiDirection::In, NoteIn);
        window.Record(MidiDirection::Out, RequestOut);
        window.Record(MidiDirection::In, ForeignIn);
    }

    int ListedRows() {
        window.RefreshList();
        return window.List().model()->rowCount();
    }

    QStringList ListedMessages() {
        QStringList lines;
        window.RefreshList();
        for (int row = 0; row < ListedRows(); ++row) {
            lines.append(window.Model().index(row, MonitorModel::ColumnMessage).data().toString());
        }
        return lines;
    }
};

TEST_F(MonitorWindow, ListsWhatArrivesAtTheScreensRate) {
    RecordTraffic();
    EXPECT_EQ(window.List().model()->rowCount(), 0); // nothing until the refresh timer
    QTRY_COMPARE(window.List().model()->rowCount(), 4);
    EXPECT_EQ(ListedMessages(),
              (QStringList{"param  layer 1  LFO Speed = +42 (106)", "note on ch 1  C3 100",
                           "request system settings", "sysex  F0 7E 7F 06 01 F7"}));
}

TEST_F(MonitorWindow, FilterButtonsPickDirectionAndClass) {
    RecordTraffic();
    // The buttons toggle: the first click on In takes the incoming messages away and the second
    // brings them back.
    Click("In");
    EXPECT_EQ(ListedMessages(),
              (QStringList{"param  layer 1  LFO Speed = +42 (106)", "request system settings"}));
    Click("Params");
    EXPECT_EQ(ListedMessages(), QStringList{"request system settings"});
    // Params is still off here, so of the four messages the parameter change is missing as well as
    // the foreign SysEx.
    Click("In");
    Click("Other");
    EXPECT_EQ(ListedMessages(), (QStringList{"note on ch 1  C3 100", "request system settings"}));
}

TEST_F(MonitorWindow, PauseStopsRecordingAndClearForgets) {
    RecordTraffic();
    Click("Pause");
    window.Record(MidiDirection::In, NoteIn);
    EXPECT_EQ(ListedRows(), 4);
    Click("Pause");
    // What came during the pause is not kept for later: the count goes from 4 to 5, not to 6.
    window.Record(MidiDirection::In, NoteIn);
    EXPECT_EQ(ListedRows(), 5);
    Click("Clear");
    EXPECT_EQ(ListedRows(), 0);
    EXPECT_EQ(window.Log().Size(), 0u);
}

TEST_F(MonitorWindow, CopiesTheSelectionOrEverythingListed) {
    RecordTraffic();
    ASSERT_EQ(ListedRows(), 4);
    Click("Copy");
    QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 4);
    EXPECT_TRUE(copied[1].endsWith("  in   note on ch 1  C3 100")) << copied[1].toStdString();
    window.List().selectRow(2);
    QTest::keyClick(&window.List(), Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_TRUE(copied[0].endsWith("  out  request system settings"));
}

TEST_F(MonitorWindow, SavesTheListedSysExByteForByteOrTheLinesAsText) {
    QTemporaryDir folder;
    RecordTraffic();
    // Stands in for the save dialog: the name has no extension, and the chosen filter makes the
    // window add .syx.
    window.ChooseSaveFile = [&](const QString&, QString& filter) {
        filter = QStringLiteral("SysEx-binary (*.syx)");
        return folder.filePath("traffic");
    };
    Click("Save...");
    QFile syx(folder.filePath("traffic.syx"));
    ASSERT_TRUE(syx.open(QIODevice::ReadOnly));
    // The note is left out, since a .syx file takes only SysEx; the rest follows in recorded order
    // without separators.
    Bytes expected = ParamOut;
    expected.insert(expected.end(), RequestOut.begin(), RequestOut.end());
    expected.insert(expected.end(), ForeignIn.begin(), ForeignIn.end());
    const QByteArray saved = syx.readAll();
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), expected);

    Click("Out");
    ASSERT_TRUE(window.SaveTo(folder.filePath("in.txt")));
    QFile text(folder.filePath("in.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("note on ch 1  C3 100"));
    EXPECT_TRUE(errors.isEmpty());
}

// Firmware or samples sent by another device on the bus: each row shows the first bytes and the
// length, painting stays quick, the ring keeps no more than its bytes allow, and what it keeps is
// saved whole.
TEST_F(MonitorWindow, AMegabyteOfForeignSysExIsListedShortAndTheRingIsBoundedByBytes) {
    QTemporaryDir folder;
    Bytes firmware(1 << 20, 0x11);
    firmware.front() = 0xF0;
    firmware.back() = 0xF7;
    RecordTraffic();
    window.Record(MidiDirection::In, firmware);
    window.Record(MidiDirection::In, firmware);
    window.Record(MidiDirection::Out, ParamOut);
    Click("Bytes");
    window.RefreshList();
    window.List().scrollToTop();
    QElapsedTimer painting;
    painting.start();
    // repaint paints before it returns, whereas update would only ask for it, so the clock covers
    // the painting.
    window.List().viewport()->repaint();
    EXPECT_LT(painting.elapsed(), 100);
    // Rows 0 to 3 are the usual traffic; the two big messages are 4 and 5. In full hex each would
    // take about three million characters.
    for (const int row : {4, 5}) {
        for (const int column : {MonitorModel::ColumnMessage, MonitorModel::ColumnBytes}) {
            for (const int role : {Qt::DisplayRole, Qt::ToolTipRole}) {
                const QString text = window.Model().index(row, column).data(role).toString();
                EXPECT_LT(text.size(), 300);
                EXPECT_TRUE(text.endsWith(" ... (1048576 bytes)")) << text.toStdString();
            }
        }
        EXPECT_LT(window.Model().RowText(row).size(), 300);
    }
    ASSERT_TRUE(window.SaveTo(folder.filePath("firmware.syx")));
    // ParamOut counts twice, once from RecordTraffic and once from above; the note is not SysEx
    // and adds nothing.
    EXPECT_EQ(
        QFileInfo(folder.filePath("firmware.syx")).size(),
        qint64(ParamOut.size() * 2 + RequestOut.size() + ForeignIn.size() + 2 * firmware.size()));

    // Whole messages that fit. Four more than that are recorded, so the small messages and the
    // earlier copies are pushed out and exactly this number remains.
    const std::size_t fitting = MonitorLog::DefaultByteCapacity / firmware.size();
    for (std::size_t i = 0; i < fitting + 4; ++i) {
        window.Record(MidiDirection::In, firmware);
    }
    EXPECT_LE(window.Log().ByteCount(), MonitorLog::DefaultByteCapacity);
    EXPECT_EQ(window.Log().Size(), fitting);
    EXPECT_EQ(ListedRows(), static_cast<int>(fitting));
}

TEST_F(MonitorWindow, SavingNothingOrToAnUnwritablePlaceSaysSoAndWritesNothing) {
    QTemporaryDir folder;
    window.Record(MidiDirection::In, NoteIn);
    EXPECT_FALSE(window.SaveTo(folder.filePath("notes.syx")));
    EXPECT_FALSE(QFile::exists(folder.filePath("notes.syx")));
    // The folder does not exist, so the file cannot be opened; each of the two failures shows one
    // error.
    EXPECT_FALSE(window.SaveTo(folder.filePath("missing/folder/notes.txt")));
    EXPECT_EQ(errors.size(), 2);
}

// The monitor's keys and list are its own look; the save dialog and the message box it opens
// keep the desktop's readable text and icons.
TEST(MidiMonitorWindow, DialogsItOpensKeepTheDesktopsLook) {
    // A window of its own instead of the fixture, which replaces the ShowError that is checked
    // here.
    MidiMonitorWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testing::InspectModalDialog(
        [&] { window.ShowError(QStringLiteral("The file could not be written.")); },
        testing::ExpectDesktopLook, "monitor-message-box");
    QString filter;
    testing::InspectModalDialog(
        [&] { window.ChooseSaveFile(QStringLiteral("Text (*.txt);;SysEx (*.syx)"), filter); },
        testing::ExpectDesktopLook, "monitor-save-dialog");
    EXPECT_TRUE(testing::StyledBySheet(window.List())) << "its own list keeps the look";
}

} // namespace
} // namespace sonvirelle
