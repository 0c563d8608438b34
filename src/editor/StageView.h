#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

namespace sonvirelle {

class SetListPlayer;

// The stage view (F11): a window of its own, full screen, that shows the set list being played
// so that it reads from two metres: the current performance's number in the set and name in
// letters that fill the width, dark on the backlit green of the instrument's display, the next
// one below, and where in the set the musician is ("3 / 12"). Space, Right and Page Down (what
// page-turner pedals send) go to the next, Left and Page Up to the previous, Enter sends the
// current one again, Escape leaves.
// While the performance is still on its way to the instrument its name is dimmed; a send that
// failed says so in red.
class StageView : public QWidget {
    Q_OBJECT
public:
    explicit StageView(SetListPlayer& player, QWidget* parent = nullptr);

    // The editor's zoom in percent: margins and the smaller lines grow with it.
    void SetZoom(int percent);

    // Where each line goes, in the fonts that make it fit.
    struct Arrangement {
        QRect Header;
        QRect Current;
        QRect Next;
        QRect Hint;
        QFont HeaderFont;
        QFont CurrentFont;
        QFont NextFont;
        QFont HintFont;
    };
    Arrangement Arrange() const;

    // The lines as they are shown.
    QString CurrentText() const;
    QString NextText() const;
    QString PositionText() const;
    QString DeliveryText() const;
    // The bottom line: the keys, or what the last key could not do ("End of the set").
    QString HintText() const;

public slots:
    // What a foot switch or a page-turner pedal does.
    void Next();
    void Previous();

signals:
    // Escape: the musician leaves the stage view.
    void Leave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Described();

    SetListPlayer& Player;
    qreal Zoom = 1.0;
    QString Refusal; // until the next move
};

} // namespace sonvirelle
