/*
 * Plays mouse and key gestures through Qt's test input on native windows, after turning widget
 * points into window points. Keys go to whichever window is in front. Drag and drop is the special
 * case: the mouse moves make the application start a drag, DragCatcher copies its data before Qt
 * deletes it, and DeliverDrop sends the drop events to the target widget itself.
 */
#include "UserInput.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string_view>

namespace sonvirelle::UserInput {

namespace {

constexpr int DragSteps = 8;
// Characters a US keyboard gives with Shift held, besides the capitals.
constexpr std::string_view ShiftedSymbols = "~!@#$%^&*()_+{}|:\"<>?";

// The handle exists only once the top-level widget has its native window.
QWindow* WindowOf(QWidget& widget) {
    return widget.window()->windowHandle();
}

QPoint InWindow(QWidget& widget, QPoint at) {
    return widget.mapTo(widget.window(), at);
}

// A popup comes before a modal dialog, and that before the active window. A candidate without a
// native window is passed over, and the focus window is the last resort.
QWindow* KeyboardWindow() {
    for (QWidget* top : {QApplication::activePopupWidget(), QApplication::activeModalWidget(),
                         QApplication::activeWindow()}) {
        if (top != nullptr && top->windowHandle() != nullptr) {
            return top->windowHandle();
        }
    }
    return QGuiApplication::focusWindow();
}

// Gives true for 'A' and '!', false for 'a' and '1'.
bool NeedsShift(char character) {
    return (character >= 'A' && character <= 'Z') ||
           ShiftedSymbols.find(character) != std::string_view::npos;
}

// Keeps a copy of what a drag carries. Qt deletes a drag that the platform ended at once as soon
// as the event loop runs, which Qt's input simulation lets it do after every event; the copy is
// taken when the drag is about to go.
class DragCatcher : public QObject {
public:
    // Installed on the application because the drag object is not known beforehand; its deletion
    // event passes through here like those of other objects.
    DragCatcher() { qApp->installEventFilter(this); }
    ~DragCatcher() override { qApp->removeEventFilter(this); }
    DragCatcher(const DragCatcher&) = delete;
    DragCatcher& operator=(const DragCatcher&) = delete;

    // Takes the copy from a drag still alive.
    void Catch(const QDrag& drag) {
        // The first drag wins. The search in DragAndDrop and the deletion event may both report
        // the same one, and the second report changes nothing.
        if (Caught) {
            return;
        }
        for (const QString& format : drag.mimeData()->formats()) {
            Data.setData(format, drag.mimeData()->data(format));
        }
        Actions = drag.supportedActions();
        Caught = true;
    }

    bool Caught = false;
    QMimeData Data;
    Qt::DropActions Actions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete) {
            if (const auto* drag = qobject_cast<QDrag*>(watched)) {
                Catch(*drag);
            }
        }
        // The filter only looks on; returning true would keep the watched objects from getting
        // their events.
        return false;
    }
};

// The point is in target's coordinates. The deepest child there receives the events, or target
// itself when no child lies under the point, so the point is mapped again for the receiver.
void DeliverDrop(const DragCatcher& drag, QWidget& target, QPoint to) {
    QWidget* receiver = target.childAt(to);
    if (receiver == nullptr) {
        receiver = &target;
    }
    const QPoint at = receiver->mapFrom(&target, to);
    const Qt::DropActions actions = drag.Actions;
    const QMimeData* data = &drag.Data;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDragMoveEvent over(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &over);
    // The answer to the move decides: an accepted move is followed by the drop, a refused one by a
    // leave, which lets the receiver end what the enter began.
    if (over.isAccepted()) {
        QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(receiver, &leave);
    }
}

} // namespace

void Click(QWidget& widget, QPoint at, Qt::MouseButton button) {
    QTest::mouseClick(WindowOf(widget), button, Qt::NoModifier, InWindow(widget, at));
}

void DoubleClick(QWidget& widget, QPoint at) {
    QTest::mouseDClick(WindowOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, at));
}

void Drag(QWidget& widget, QPoint from, QPoint offset) {
    QWindow* window = WindowOf(widget);
    const QPoint start = InWindow(widget, from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= DragSteps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the end: an offset of
        // (80, 0) moves by 10, 20 and so on up to 80.
        QTest::mouseMove(window, start + offset * step / DragSteps);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + offset);
}

bool DragAndDrop(QWidget& source, QPoint from, QWidget& target, QPoint to) {
    QWindow* window = WindowOf(source);
    const QPoint start = InWindow(source, from);
    const QPoint end = InWindow(target, to);
    DragCatcher drag;
    // Drags that already hang under the source window are noted before the press, otherwise an old
    // one could be taken for the one this gesture starts.
    const QList<QDrag*> earlier = source.window()->findChildren<QDrag*>();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Moving stops as soon as a drag is caught, as the remaining way is replaced by the delivered
    // events.
    for (int step = 1; step <= DragSteps && !drag.Caught; ++step) {
        QTest::mouseMove(window, start + (end - start) * step / DragSteps);
        // Finds a drag that is still alive after the move; one deleted during the move has been
        // copied by the event filter.
        for (const QDrag* started : source.window()->findChildren<QDrag*>()) {
            if (!earlier.contains(started)) {
                drag.Catch(*started);
            }
        }
    }
    if (drag.Caught) {
        DeliverDrop(drag, target, to);
    }
    // The platform's drag took the button's release; the press ends where it began.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start);
    return drag.Caught;
}

void PressKeys(const QKeySequence& keys) {
    QWindow* window = KeyboardWindow();
    // A sequence may hold several combinations, pressed and released in turn; an empty one presses
    // nothing.
    for (int i = 0; i < keys.count(); ++i) {
        QTest::keyClick(window, keys[i].key(), keys[i].keyboardModifiers());
    }
}

bool Type(const QString& text) {
    // The whole text is checked before the first key, so an unsupported character at its end
    // leaves no half-typed text.
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7E) {
            return false;
        }
    }
    QWindow* window = KeyboardWindow();
    for (const QChar character : text) {
        // Loses nothing, as the check above lets only 0x20 to 0x7E through.
        const char ascii = character.toLatin1();
        if (NeedsShift(ascii)) {
            QTest::keyPress(window, Qt::Key_Shift);
            QTest::keyClick(window, ascii, Qt::ShiftModifier);
            QTest::keyRelease(window, Qt::Key_Shift, Qt::ShiftModifier);
        } else {
            QTest::keyClick(window, ascii);
        }
    }
    return true;
}

} // namespace sonvirelle::UserInput
