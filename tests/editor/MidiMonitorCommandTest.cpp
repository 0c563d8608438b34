/*
 * Opens the MIDI monitor from a layer window, once by Ctrl+M and once from the page menu, and
 * checks that it is visible afterwards. The first test then sends one message each way, a knob
 * turn out and a scripted note in, and looks for both in the monitor's list.
 */
#include "AreaTestSupport.h"
#include "LayerArea.h"
#include "MidiMonitorWindow.h"

#include <QMenu>
#include <QTableView>

namespace sonvirelle::testing {
namespace {

class MonitorCommand : public AreaWindowTest<LayerArea> {
protected:
    // The monitor must already be open, since its pointer is dereferenced unchecked. Each call
    // refreshes the list before reading it, so calling again in a wait loop sees later messages.
    // The first 12 characters of a row are cut off, so the tests compare only the text after them.
    QStringList ListedMessages() {
        MidiMonitorWindow& monitor = *Window->MidiMonitor();
        monitor.RefreshList();
        QStringList lines;
        for (int row = 0; row < monitor.Model().rowCount(); ++row) {
            lines.append(monitor.Model().RowText(row).mid(12));
        }
        return lines;
    }
};

TEST_F(MonitorCommand, CtrlMOpensTheMonitorWhichListsBothDirections) {
    EXPECT_EQ(Window->MidiMonitor(), nullptr) << "made on first use only";
    Window->activateWindow();
    QTest::keyClick(Window.get(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_NE(Window->MidiMonitor(), nullptr);
    EXPECT_TRUE(Window->MidiMonitor()->isVisible());

    TurnKnob("PotiLFOSpeed", 106);
    FakeMidiBackend::Play(*Midi, {{0x90, 0x3C, 0x64}});
    // The incoming note is polled for, as it need not be listed at once. Its bytes 0x3C and 0x64
    // are note 60, listed as C3, and velocity 100.
    QTRY_VERIFY(ListedMessages().contains("in   note on ch 1  C3 100"));
    // The knob's 106 is listed as its distance from the centre 64, +42, with the stored number in
    // brackets.
    EXPECT_TRUE(ListedMessages().contains("out  param  layer 1  LFO Speed = +42 (106)"))
        << ListedMessages().join('\n').toStdString();
}

TEST_F(MonitorCommand, ThePageMenuOffersTheMonitorWithItsShortcut) {
    QMenu menu;
    Window->ContextMenu().Fill(menu);
    QAction* item = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == "MIDI monitor") {
            item = action;
        }
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    item->trigger();
    ASSERT_NE(Window->MidiMonitor(), nullptr);
    EXPECT_TRUE(Window->MidiMonitor()->isVisible());
}

} // namespace
} // namespace sonvirelle::testing
