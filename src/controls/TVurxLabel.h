#pragma once

#include "TVurxGraphicControl.h"

#include <QPointer>
#include <QString>

namespace sonvirelle {

// A short centred text in a tiny proportional pixel font. The font picture stacks one glyph per
// character of CharMask, each as high as the picture's height divided by the mask's length and
// as wide as its digit in CharWidths. The picture's top-left pixel is the label's background.
class TVurxLabel : public TVurxGraphicControl {
    Q_OBJECT
public:
    static constexpr auto DefaultCharMask =
        u" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-<>.,/=#\\()_:*";
    static constexpr auto DefaultCharWidths =
        u"132333333333333333313334433333333433333333233123243333333334333323311334322313";

    explicit TVurxLabel(QWidget* parent = nullptr);

    TVurxBmp* VurxBitmap() const { return Holder; }
    void SetVurxBitmap(TVurxBmp* holder);

    const QString& Text() const { return TextValue; }
    void SetText(const QString& text);

    const QString& CharMask() const { return Mask; }
    void SetCharMask(const QString& mask);

    const QString& CharWidths() const { return Widths; }
    void SetCharWidths(const QString& widths) { Widths = widths; }

    // Glyph indexes of the text as it fits the label, and the pixels it takes.
    struct Fitted {
        QList<qsizetype> Glyphs;
        int Width = 0;
    };
    Fitted FitText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize FittedSize(QSize requested) const override;

private:
    int GlyphHeight() const;
    int GlyphWidth(qsizetype glyph) const;

    QPointer<TVurxBmp> Holder;
    QString TextValue;
    QString Mask = QString::fromUtf16(DefaultCharMask);
    QString Widths = QString::fromUtf16(DefaultCharWidths);
};

} // namespace sonvirelle
