/*
 * Shows text in a pair of palette colours and swaps them while the label is lit. Pointer events
 * and direct calls share SetHighlighted, which saves the normal background on lighting and puts it
 * back afterwards. A click is put together from the press and release events.
 */
#include "TVurxFlashLabel.h"

#include "ControlAccessibility.h"

#include <QMouseEvent>

namespace sonvirelle {

TVurxFlashLabel::TVurxFlashLabel(QWidget* parent) : QLabel(parent) {
    InstallControlAccessibility();
    QFont small(QStringLiteral("Sans Serif"));
    small.setPointSize(7);
    setFont(small);
    Background = palette().color(QPalette::Button);
    NormalColor = Background;
    // Until a highlight background is set, lighting up changes only the text colour.
    HighlightBackground = Background;
    setAutoFillBackground(true);
    ShowColors(NormalFontColor, Background);
}

void TVurxFlashLabel::SetColor(const QColor& color) {
    Background = color;
    ShowColors(palette().color(QPalette::WindowText), Background);
}

void TVurxFlashLabel::SetFontColor(const QColor& color) {
    NormalFontColor = color;
    ShowColors(color, Background);
}

void TVurxFlashLabel::SetTransparent(bool transparent) {
    // Without the fill Qt leaves the background unpainted, so the highlight then shows in the text
    // alone.
    setAutoFillBackground(!transparent);
}

void TVurxFlashLabel::ShowColors(const QColor& text, const QColor& background) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, text);
    colors.setColor(QPalette::Window, background);
    setPalette(colors);
}

void TVurxFlashLabel::SetHighlighted(bool highlighted) {
    // A second lighting must not get past here: it would save the highlight colour as the normal
    // one, and the label would stay in it.
    if (highlighted == Lit)
        return;
    Lit = highlighted;
    if (Lit) {
        NormalColor = Background;
        Background = HighlightBackground;
        ShowColors(HighlightForeground, Background);
    } else {
        Background = NormalColor;
        ShowColors(NormalFontColor, Background);
    }
}

void TVurxFlashLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    SetHighlighted(true);
}

void TVurxFlashLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    SetHighlighted(false);
}

void TVurxFlashLabel::mousePressEvent(QMouseEvent* event) {
    Pressed = event->button() == Qt::LeftButton;
}

void TVurxFlashLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The left button must go down on the label and come up inside it.
    const bool click = Pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before the handler runs; nothing touches the label after OnClick.
    Pressed = false;
    if (click && OnClick)
        OnClick(*this);
}

} // namespace sonvirelle
