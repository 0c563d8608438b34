#pragma once

#include "VurxEvents.h"

#include <QColor>
#include <QLabel>

namespace sonvirelle {

// A text label that lights up while the pointer is over it: the About window's links and the
// popup list's items.
class TVurxFlashLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVurxFlashLabel(QWidget* parent = nullptr);

    QColor Color() const { return Background; }
    void SetColor(const QColor& color);
    // The text colour outside hovering.
    QColor FontColor() const { return NormalFontColor; }
    void SetFontColor(const QColor& color);
    QColor HighLightColorFG() const { return HighlightForeground; }
    void SetHighLightColorFG(const QColor& color) { HighlightForeground = color; }
    QColor HighLightColorBG() const { return HighlightBackground; }
    void SetHighLightColorBG(const QColor& color) { HighlightBackground = color; }
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool transparent);

    // Lit as under the pointer; the popup list lights the item the arrow keys reach.
    bool Highlighted() const { return Lit; }
    void SetHighlighted(bool highlighted);

    int Tag() const { return TagValue; }
    void SetTag(int tag) { TagValue = tag; }

    TNotifyEvent<TVurxFlashLabel> OnClick;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowColors(const QColor& text, const QColor& background);

    QColor Background;
    QColor NormalFontColor = Qt::black;
    QColor NormalColor;
    QColor HighlightForeground = QColor(255, 255, 0);
    QColor HighlightBackground;
    bool Pressed = false;
    bool Lit = false;
    int TagValue = 0;
};

} // namespace sonvirelle
