/*
 * Shows a list of items in a popup window and waits for the user's choice. Popup measures the
 * texts, has LayOut place them in columns, makes a label for each and then blocks in a nested
 * event loop. A pick stores its number and closes the window; hiding the window, for whatever
 * reason, calls OnClosed, which ends the loop. In that exchange 0 means undecided, -1 dismissed
 * and a positive value the number of the item picked.
 */
#include "TVurxPopup.h"

#include "ControlAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sonvirelle {

namespace {

// Screen space the shell leaves to a task bar when it reports none.
constexpr int AssumedTaskBarHeight = 28;

// The list's borderless window: a Qt popup, so a click anywhere else closes it.
class PopupWindow : public QWidget {
public:
    PopupWindow(const QColor& color, int columnPitch, int columns)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
          Light(TVurxPopup::ScaleColor(color, 120)), Dark(TVurxPopup::ScaleColor(color, 70)),
          ColumnPitch(columnPitch), Columns(columns) {
        QPalette colors = palette();
        colors.setColor(QPalette::Window, color);
        setPalette(colors);
        setAutoFillBackground(true);
    }

    std::function<void()> OnClosed;

    // The items in their order, and the one the keys start from: it is lit when the list
    // opens. `pointer` is where the mouse pointer is as the list opens.
    void SetItems(QList<TVurxFlashLabel*> items, int rowsPerColumn, int startItem, QPoint pointer) {
        // The items must come in column order, as LayOut yields them, because the arrow keys work
        // by index.
        Items = std::move(items);
        RowsPerColumn = rowsPerColumn;
        Cursor = startItem;
        OpenedAt = pointer;
        for (TVurxFlashLabel* item : Items) {
            // Without tracking, a label gets move events only while a button is down, and
            // eventFilter needs them all.
            item->setMouseTracking(true);
            item->installEventFilter(this);
        }
        if (Cursor >= 0 && Cursor < Items.size())
            Items[Cursor]->SetHighlighted(true);
    }

    // Tells assistive tools which item the keys are on, so a screen reader speaks it.
    void AnnounceCursor() const {
        if (Cursor < 0 || Cursor >= Items.size())
            return;
        QAccessibleEvent event(Items[Cursor], QAccessible::Focus);
        NotifyAssistiveTools(event);
    }

protected:
    // Arrows move through the items (left and right by a column), Home and End to the first and
    // last, Enter or Space picks, Escape dismisses.
    void keyPressEvent(QKeyEvent* event) override {
        const auto count = static_cast<int>(Items.size());
        // A list of nothing but empty strings has no labels, and the code below needs at least
        // one.
        if (count == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        // The pointer may have lit another item since the last key, so the keys go on from the lit
        // one.
        for (int i = 0; i < count; ++i)
            if (Items[i]->Highlighted())
                Cursor = i;
        int next = Cursor;
        switch (event->key()) {
        case Qt::Key_Down:
            next = Cursor < 0 ? 0 : Cursor + 1;
            break;
        case Qt::Key_Up:
            next = Cursor < 0 ? count - 1 : Cursor - 1;
            break;
        case Qt::Key_Right:
            // One column on is RowsPerColumn indexes on: with 10 rows, index 3 goes to 13, or to
            // the last item if there are fewer.
            next = Cursor < 0 ? 0 : Cursor + RowsPerColumn;
            break;
        case Qt::Key_Left:
            next = Cursor < 0 ? 0 : Cursor - RowsPerColumn;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Picks through the label's own OnClick, so keys and mouse share one path.
            if (Cursor >= 0 && Items[Cursor]->OnClick)
                Items[Cursor]->OnClick(*Items[Cursor]);
            return;
        case Qt::Key_Escape:
            // Closing hides the window, and hideEvent then reports the dismissal.
            close();
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // The ends stop the cursor; it does not wrap round.
        next = std::clamp(next, 0, count - 1);
        for (TVurxFlashLabel* item : Items)
            item->SetHighlighted(false);
        Cursor = next;
        Items[Cursor]->SetHighlighted(true);
        AnnounceCursor();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int w = width();
        const int h = height();
        painter.setPen(Light);
        painter.drawLine(0, 0, w - 1, 0);
        painter.drawLine(0, 1, 0, h - 1);
        // Each column boundary is a light line beside a dark one, drawn below: with a pitch of 50
        // the dark is at x = 49 and the light at 50.
        for (int boundary = 1; boundary < Columns; ++boundary)
            painter.drawLine(boundary * ColumnPitch, 2, boundary * ColumnPitch, h - 3);
        painter.setPen(Dark);
        painter.drawLine(w - 1, 1, w - 1, h - 2);
        painter.drawLine(1, h - 1, w - 1, h - 1);
        for (int boundary = 1; boundary < Columns; ++boundary)
            painter.drawLine(boundary * ColumnPitch - 1, 2, boundary * ColumnPitch - 1, h - 3);
    }

    // A list that opens under a pointer at rest (opened from the keys, under its button) must
    // not light and pick the item the pointer happens to be over: the pointer takes over from
    // the keys only once it has moved.
    bool eventFilter(QObject* watched, QEvent* event) override {
        QPointF global;
        if (event->type() == QEvent::Enter)
            global = static_cast<QEnterEvent*>(event)->globalPosition();
        else if (event->type() == QEvent::MouseMove)
            global = static_cast<QMouseEvent*>(event)->globalPosition();
        else
            return QWidget::eventFilter(watched, event);
        // Until the pointer leaves its opening position, Enter is swallowed so that the label
        // never sees it, while moves on the spot pass through without changing the highlight.
        if (!PointerMoved && global.toPoint() == OpenedAt)
            return event->type() == QEvent::Enter;
        PointerMoved = true;
        auto* hovered = static_cast<TVurxFlashLabel*>(watched);
        for (TVurxFlashLabel* item : Items)
            item->SetHighlighted(item == hovered);
        // The label still gets the event for its own handling.
        return false;
    }

    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (OnClosed)
            OnClosed();
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Covers losing activation without a click outside, such as a switch to another window.
        if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
            close();
    }

private:
    QColor Light;
    QColor Dark;
    int ColumnPitch;
    int Columns;
    QList<TVurxFlashLabel*> Items;
    int RowsPerColumn = 1;
    // An index into Items, not an item number; -1 while no item is chosen.
    int Cursor = -1;
    QPoint OpenedAt;
    bool PointerMoved = false;
};

struct ItemCell {
    // The 1-based place in the full list, empty items included; Row and Column are 1-based too.
    int Number;
    int Row;
    int Column;
};

struct ItemLayout {
    QList<ItemCell> Cells;
    int Columns = 1;
};

// Rows fill a column top to bottom, then the next column; an empty item takes no row and can
// never be picked, but keeps its number.
ItemLayout LayOut(const QStringList& items, int rowsPerColumn) {
    // With two rows, the items A, empty, B, C become A at row 1 and B at row 2 of column 1, then C
    // at row 1 of column 2, numbered 1, 3 and 4.
    ItemLayout layout;
    int row = 1;
    for (int n = 1; n <= items.size(); ++n) {
        if (items[n - 1].isEmpty())
            continue;
        layout.Cells.append({n, row, layout.Columns});
        if (row < rowsPerColumn) {
            ++row;
        } else {
            row = 1;
            // A last item that just fills its column must not open another, empty one.
            if (n != items.size())
                ++layout.Columns;
        }
    }
    return layout;
}

} // namespace

TVurxPopup::TVurxPopup(QObject* parent) : QObject(parent) {
    const QPalette colors = QApplication::palette();
    Color = colors.color(QPalette::Button);
    HighLightColorBG = colors.color(QPalette::Highlight);
}

QColor TVurxPopup::ScaleColor(const QColor& color, int percent) {
    // Capped because lightening can overflow a byte: 230 at 120 percent would be 276.
    auto scale = [percent](int byte) { return std::min(byte * percent / 100, 255); };
    return {scale(color.red()), scale(color.green()), scale(color.blue())};
}

QPoint TVurxPopup::FitToScreen(QRect window, QRect screen, int bottomLimit) {
    QPoint place = window.topLeft();
    // A window too tall for the space keeps its place in both directions.
    if (window.height() >= bottomLimit - screen.top())
        return place;
    // bottomLimit is the first row the window may not cover: with a limit of 1052, a window 200
    // high at y = 1000 moves up to 852.
    if (place.y() + window.height() > bottomLimit)
        place.setY(bottomLimit - window.height());
    if (place.x() + window.width() > screen.left() + screen.width())
        place.setX(screen.left() + screen.width() - window.width());
    return place;
}

int TVurxPopup::Popup(int x, int y) {
    if (MenuItems.isEmpty())
        return -1;
    const int rowsPerColumn = std::max(1, MaxLines);
    const auto zoomed = [this](int length) { return static_cast<int>(std::lround(length * Zoom)); };
    // A QFont holds its size in pixels or in points and gives -1 for the other, so the unit in use
    // is the one scaled.
    QFont font = Font;
    if (Font.pixelSize() > 0)
        font.setPixelSize(zoomed(Font.pixelSize()));
    else if (Font.pointSizeF() > 0)
        font.setPointSizeF(Font.pointSizeF() * Zoom);
    const int spacing = zoomed(ItemSpacing);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& item : MenuItems)
        widest = std::max(widest, metrics.horizontalAdvance(item));
    const int columnWidth = widest + zoomed(6);
    // One less than the width, so neighbouring columns overlap by a pixel.
    const int pitch = columnWidth - 1;

    const ItemLayout layout = LayOut(MenuItems, rowsPerColumn);

    int result = 0;
    QEventLoop loop;
    PopupWindow window(Color, pitch, layout.Columns);
    window.setObjectName(PopupListName);
    window.setFont(font);
    QList<TVurxFlashLabel*> items;
    int startItem = -1;
    // A pick has already set result when the window hides; if it is still 0, the list was
    // dismissed.
    window.OnClosed = [&] {
        if (result == 0)
            result = -1;
        loop.quit();
    };

    for (const ItemCell& cell : layout.Cells) {
        const int n = cell.Number;
        // The window owns the labels and deletes them when it goes out of scope.
        auto* label = new TVurxFlashLabel(&window);
        label->setObjectName(QStringLiteral("item%1").arg(n));
        label->SetTag(n);
        label->setFont(font);
        label->setText(MenuItems[n - 1]);
        // The label's index, which falls behind n when empty items were skipped; if the selected
        // item is itself empty, it stays -1.
        if (n == Selected)
            startItem = static_cast<int>(items.size());
        items.append(label);
        label->setGeometry((cell.Column - 1) * pitch + zoomed(2), cell.Row * spacing - zoomed(9),
                           columnWidth - zoomed(5), metrics.height());
        const bool current = n == Selected;
        label->SetColor(current ? SelectedColor : Color);
        label->SetHighLightColorBG(current ? SelectedColor : HighLightColorBG);
        label->SetHighLightColorFG(HighLightColorFG);
        // n is captured by value because it ends with each pass of the loop, while the rest
        // outlives the window's use.
        label->OnClick = [&, n](TVurxFlashLabel& item) {
            if (result != 0)
                return;
            // Set before the handler and the close, so OnClosed does not take the pick for a
            // dismissal and a second click is ignored.
            result = n;
            if (OnItemClick)
                OnItemClick(item);
            window.close();
        };
    }

    // A single column is as high as its item count; 12 filled items at 10 rows make a list two
    // pitches wide and 10 rows high.
    const bool overflows = MenuItems.size() > rowsPerColumn;
    const QSize size(overflows ? pitch * layout.Columns : pitch,
                     static_cast<int>(overflows ? rowsPerColumn : MenuItems.size()) * spacing +
                         zoomed(4));
    // Gives null for a point on no screen.
    QScreen* screen = QGuiApplication::screenAt({x, y});
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    const QRect available = screen->availableGeometry();
    // QRect::bottom() is the last row inside, hence the + 1. On a screen 1080 high, an available
    // area ending at row 1039 gives a limit of 1040; with no task bar reported it is 1080 - 28 =
    // 1052.
    const int bottomLimit = available.bottom() < whole.bottom()
                                ? available.bottom() + 1
                                : whole.bottom() + 1 - AssumedTaskBarHeight;
    window.setGeometry(QRect(FitToScreen(QRect({x, y}, size), whole, bottomLimit), size));
    // The pointer's position is read before the window shows, so the Enter that showing causes can
    // be told from a real move.
    window.SetItems(items, rowsPerColumn, startItem, QCursor::pos());
    window.show();
    window.AnnounceCursor();
    // If the window closed while being shown, quit() came before the loop ran and had no effect,
    // so exec() would then wait for a close that has already happened.
    if (result == 0)
        loop.exec();
    window.OnClosed = nullptr;
    return result == 0 ? -1 : result;
}

} // namespace sonvirelle
