/*
 * Checks a popup menu that blocks its caller until an item is picked or the window closes, and
 * then returns the item's number or -1. Because Popup does not return while the window is open,
 * the checks and clicks run from a timer callback inside OpenAndAct. Items are found by object
 * names counted from 1. Placement on the screen and the shading of colours are also tested
 * directly through static functions, without a window.
 */
#include "TVurxPopup.h"
#include "SyntheticPictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace sonvirelle {
namespace {

QStringList Numbered(int count) {
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << QStringLiteral("Item %1").arg(n);
    return items;
}

// Opens the popup and, once its window is up, lets `act` look at it and click.
int OpenAndAct(TVurxPopup& popup, QPoint at, const std::function<void(QWidget&)>& act) {
    bool acted = false;
    // Has to be queued before Popup is called: the callback runs from the event loop that turns
    // while the popup is open. The action must end with a pick or a close, or Popup would not
    // return.
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activePopupWidget();
        if (!window) {
            ADD_FAILURE() << "no popup window";
            return;
        }
        acted = true;
        act(*window);
    });
    const int result = popup.Popup(at.x(), at.y());
    // Fails when the callback found no window, so a test cannot pass with its checks skipped.
    EXPECT_TRUE(acted);
    return result;
}

TVurxFlashLabel* Item(QWidget& window, int n) {
    return window.findChild<TVurxFlashLabel*>(QStringLiteral("item%1").arg(n));
}

class PopupList : public testing::Test {
protected:
    PopupList() {
        Popup.Color = QColor(169, 179, 145);
        Popup.SelectedColor = Qt::red;
        Popup.ItemSpacing = 11;
        Popup.OnItemClick = [this](TVurxFlashLabel& sender) { Picked.append(sender.Tag()); };
        // Column width expected for lists that reach two-digit numbers, given a font whose digits
        // are equally wide.
        ColumnWidth = QFontMetrics(Popup.Font).horizontalAdvance(QStringLiteral("Item 25")) + 6;
    }

    TVurxPopup Popup;
    QList<int> Picked;
    int ColumnWidth = 0;
};

TEST_F(PopupList, LaysOutColumnsAndReturnsTheClickedItem) {
    Popup.MenuItems = Numbered(25);
    const int result = OpenAndAct(Popup, {10, 10}, [&](QWidget& window) {
        // 25 items fill columns of 10, 10 and 5. Neighbouring columns lie ColumnWidth - 1 apart,
        // and the height is ten rows of 11 plus 4.
        EXPECT_EQ(window.size(), QSize(3 * (ColumnWidth - 1), 10 * 11 + 4));
        EXPECT_EQ(Item(window, 1)->pos(), QPoint(2, 2));
        EXPECT_EQ(Item(window, 2)->pos(), QPoint(2, 13));
        EXPECT_EQ(Item(window, 11)->pos(), QPoint(ColumnWidth - 1 + 2, 2));
        // Item 25 is the fifth of the third column: 2 + 4 * 11 = 46.
        EXPECT_EQ(Item(window, 25)->pos(), QPoint(2 * (ColumnWidth - 1) + 2, 46));
        EXPECT_EQ(Item(window, 25)->width(), ColumnWidth - 5);
        QTest::mouseClick(Item(window, 23), Qt::LeftButton);
    });
    EXPECT_EQ(result, 23);
    EXPECT_EQ(Picked, QList<int>{23});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(PopupList, FillsOneColumnUpToMaxLines) {
    for (int count : {10, 11}) {
        Popup.MenuItems = Numbered(count);
        OpenAndAct(Popup, {10, 10}, [&](QWidget& window) {
            const int columns = count > 10 ? 2 : 1;
            // The eleventh item opens a second column, while the height stays that of ten full
            // rows.
            EXPECT_EQ(window.size(), QSize(columns * (ColumnWidth - 1), 10 * 11 + 4)) << count;
            window.close();
        });
    }
}

TEST_F(PopupList, MarksTheCurrentItemEvenWhileHovered) {
    Popup.MenuItems = Numbered(5);
    Popup.Selected = 3;
    OpenAndAct(Popup, {10, 10}, [&](QWidget& window) {
        TVurxFlashLabel* current = Item(window, 3);
        EXPECT_EQ(current->Color(), QColor(Qt::red));
        EXPECT_EQ(Item(window, 2)->Color(), QColor(169, 179, 145));
        // Items begin at (2, 2), so (1, 1) is outside them and the next move really enters the
        // item.
        test::MoveTo(window, {1, 1});
        test::MoveTo(window, current->geometry().center());
        // Hovering changes the text colour, but the mark of the selected item keeps its
        // background.
        EXPECT_EQ(current->Color(), QColor(Qt::red));
        EXPECT_EQ(current->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        window.close();
    });
}

TEST_F(PopupList, ClickOutsideDismissesWithoutAPick) {
    test::Stage stage;
    Popup.MenuItems = Numbered(5);
    const int result = OpenAndAct(Popup, {300, 10}, [&](QWidget&) {
        test::ClickAt(stage, {20, 150});
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Picked.isEmpty());
}

TEST_F(PopupList, EmptyItemsTakeNoRowAndKeepTheNumbering) {
    Popup.MenuItems = {QStringLiteral("a"), QString(), QStringLiteral("c")};
    const int result = OpenAndAct(Popup, {10, 10}, [&](QWidget& window) {
        EXPECT_EQ(Item(window, 2), nullptr);
        // The third text moves up to the second row, yet keeps the name and result 3 of its place
        // in the list.
        EXPECT_EQ(Item(window, 3)->pos(), QPoint(2, 13));
        QTest::mouseClick(Item(window, 3), Qt::LeftButton);
    });
    EXPECT_EQ(result, 3);
    Popup.MenuItems.clear();
    // Called directly because an empty list opens no window: OpenAndAct would report a failure.
    EXPECT_EQ(Popup.Popup(10, 10), -1);
}

TEST_F(PopupList, MovesOntoTheScreen) {
    const QRect screen(0, 0, 800, 600);
    // The usable height is 572 of 600. A window at y 500 with height 114 would end at 614 and
    // moves up to 458; one at x 750 with width 90 moves left to 710. The last window is as tall as
    // the usable height and stays where it is in both directions.
    const struct {
        QRect window;
        QPoint place;
    } cases[] = {
        {{100, 100, 90, 114}, {100, 100}}, {{100, 500, 90, 114}, {100, 572 - 114}},
        {{750, 100, 90, 114}, {710, 100}}, {{750, 500, 90, 114}, {710, 458}},
        {{750, 500, 90, 572}, {750, 500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVurxPopup::FitToScreen(c.window, screen, 572), c.place) << c.window.x();

    Popup.MenuItems = Numbered(5);
    const QRect offscreen = QApplication::primaryScreen()->geometry();
    OpenAndAct(Popup, offscreen.bottomRight(), [&](QWidget& window) {
        EXPECT_EQ(window.geometry().right(), offscreen.right());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 on both sides. 28
        // rows stay free below the window, as in 600 - 572 above.
        EXPECT_EQ(window.geometry().bottom() + 1, offscreen.bottom() + 1 - 28);
        window.close();
    });
}

TEST(PopupFrame, ScalesEachColourByte) {
    // Percentages are cut, not rounded: 169 * 120 / 100 = 202.8 gives 202. The last case reaches
    // 300 and stops at 255.
    EXPECT_EQ(TVurxPopup::ScaleColor(QColor(169, 179, 145), 120), QColor(202, 214, 174));
    EXPECT_EQ(TVurxPopup::ScaleColor(QColor(169, 179, 145), 70), QColor(118, 125, 101));
    EXPECT_EQ(TVurxPopup::ScaleColor(QColor(250, 0, 10), 120), QColor(255, 0, 12));
}

} // namespace
} // namespace sonvirelle
