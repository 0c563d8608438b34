#pragma once

// Gestures of a user's hand. Each goes to the window system as mouse or key events on the window
// that shows the widget, so Qt picks the widget under the point, grabs the mouse on a press,
// runs the application's event filters and synthesises double-clicks exactly as it does for real
// input.

#include <QPoint>
#include <QString>
#include <Qt>

class QKeySequence;
class QWidget;

namespace sonvirelle::UserInput {

void Click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void DoubleClick(QWidget& widget, QPoint at);
// Presses the left button at `from`, moves by offset in small steps and lets go.
void Drag(QWidget& widget, QPoint from, QPoint offset);
// Drags from a point of source to a point of target. The offscreen and minimal platforms carry no
// drag and drop between windows: a drag the application starts there ends at once. The drop is
// then delivered, with the data the application gave its drag, as the enter, move and drop
// events a platform's drag hands the widget under the target point. False when the gesture
// started no drag.
bool DragAndDrop(QWidget& source, QPoint from, QWidget& target, QPoint to);

// Key presses to the window that has the keyboard: an open popup list, else the dialog waiting
// for an answer, else the focused window.
void PressKeys(const QKeySequence& keys);
// Types printable ASCII text, holding Shift for capitals and shifted symbols as a hand would.
// False, typing nothing, when the text holds anything else.
bool Type(const QString& text);

} // namespace sonvirelle::UserInput
