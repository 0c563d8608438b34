#include "AreaTestSupport.h"
#include "LayerArea.h"
#include "MidiMonitorWindow.h"

#include <QMenu>
#include <QTableView>

namespace sonvirelle::testing {
namespace {

class MonitorCommand : public AreaWindowTest<LayerArea> {
protected:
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
    QTRY_VERIFY(ListedMessages().contains("in   note on ch 1  C3 100"));
    EXPECT_TRUE(ListedMessages().contains("out  param  layer 1  LFO Speed = 106"))
        << ListedMessages().join('\n').toStdString();
}

TEST_F(MonitorCommand, ThePageMenuOffersTheMonitorWithItsShortcut) {
    QWidget* page = Window->findChild<QWidget*>("ImageBG");
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(5, 5));
    emit page->customContextMenuRequested(QPoint(5, 5)); // offscreen sends no context event
    QMenu& menu = Window->ContextMenu().Menu();
    QTRY_VERIFY(menu.isVisible());
    QAction* item = menu.actions().value(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "MIDI monitor");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    ASSERT_NE(Window->MidiMonitor(), nullptr);
    EXPECT_TRUE(Window->MidiMonitor()->isVisible());
}

} // namespace
} // namespace sonvirelle::testing
