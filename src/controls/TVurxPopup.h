#pragma once

#include "TVurxFlashLabel.h"
#include "VurxEvents.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>

namespace sonvirelle {

// A choice among texts, shown as a borderless list of columns at a screen point. Popup blocks in
// the program's one nested event loop until an item is clicked (its 1-based number) or the list
// is dismissed by a click elsewhere (-1). The items are flash labels, so the one under the
// pointer lights up; the current item (Selected) keeps its own colour. The keys work it too:
// they start on the current item, lit as the list opens, and move with the arrows; Enter or
// Space picks, Escape dismisses. The pointer takes over from the keys only once it moves.
class TVurxPopup : public QObject {
    Q_OBJECT
public:
    // The object name of the list's window while it is shown.
    static constexpr auto PopupListName = "VurxPopupList";

    explicit TVurxPopup(QObject* parent = nullptr);

    int Selected = 0;
    QColor Color;
    QColor SelectedColor = QColor(128, 0, 0);
    QColor HighLightColorFG = QColor(255, 255, 0);
    QColor HighLightColorBG;
    QStringList MenuItems;
    int ItemSpacing = 14;
    QFont Font;
    int MaxLines = 10;
    // The list's size against its plain size: the window's zoom (1 at 100 %) scales the font,
    // the spacing and the margins alike.
    qreal Zoom = 1.0;
    TNotifyEvent<TVurxFlashLabel> OnItemClick;

    int Popup(int x, int y);

    // Where a list of `window` size and place goes: moved up to end at `bottomLimit` (the task
    // bar's top) and left to end at the screen's right edge, unless it is too tall to fit anyway.
    static QPoint FitToScreen(QRect window, QRect screen, int bottomLimit);

    // Each colour byte scaled by percent / 100, at most 255: the frame's light and dark lines.
    static QColor ScaleColor(const QColor& color, int percent);
};

} // namespace sonvirelle
