/*
 * Paints the two button pictures cell by cell from caption tables. Both public methods call
 * paintGrid, which creates the image, picks a key look by column and has paintFace draw the key
 * and its lettering in each cell. The look's drop drives most of the difference between up and
 * pressed: it shifts key and caption, removes the shadow and darkens the ink. Coordinates are
 * unscaled pixels; the scale goes only to PictureCanvas::create.
 */
#include "ButtonFaces.h"

#include "BitmapFont.h"
#include "PictureCanvas.h"
#include "SkinPalette.h"

#include <QLinearGradient>
#include <QPainter>

namespace sonvirelle {

namespace {

struct KeyLook {
    QRgb top;
    QRgb bottom;
    int drop; // how far the key has gone down, in pixels
    bool lit; // the bright upper edge of a key that stands up
};

constexpr KeyLook UpKey{Palette::KeyBlueTop, Palette::KeyBlueBottom, 0, true};
constexpr KeyLook PressedKey{Palette::KeyPressedTop, Palette::KeyPressedBottom, 1, false};

// The match is on the exact caption, not on a row, so the colour follows the word if the tables
// are reordered.
bool isLetteredInYellow(std::string_view caption) {
    return caption == "EXIT" || caption == "DONE";
}

QColor captionInk(std::string_view caption, bool pressed) {
    const QColor ink = QColor::fromRgb(isLetteredInYellow(caption) ? Palette::KeyCaptionExit
                                                                   : Palette::KeyCaption);
    // A factor of 118 divides the brightness by 1.18, leaving about 85 percent.
    return pressed ? ink.darker(118) : ink;
}

// One face: the key stands on rows 0 to 9 and casts a one-row shadow; pressed, it sits on rows 1
// to 10, darker, and the shadow is gone.
void paintFace(QPainter& painter, QPoint origin, std::string_view caption, const KeyLook& look) {
    const QSize size = ButtonFaces::FaceSize;
    painter.save();
    painter.translate(origin);
    painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgb(Palette::Panel));

    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset lets the one-pixel outline, centred on this edge, fill whole pixels:
    // for a raised key it runs from 0 to 25 across and from 0 to 10 down.
    const QRectF key(0.5, 0.5 + look.drop, size.width() - 1.0, size.height() - 2.0);
    if (look.drop == 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(Palette::PanelShadow));
        // Drawn before the body, which covers all but the part sticking out below and to the
        // right.
        painter.drawRoundedRect(key.translated(0.5, 1.0), 1.5, 1.5);
    }
    QLinearGradient body(key.topLeft(), key.bottomLeft());
    body.setColorAt(0.0, QColor::fromRgb(look.top));
    body.setColorAt(1.0, QColor::fromRgb(look.bottom));
    painter.setBrush(body);
    painter.setPen(QPen(QColor::fromRgb(Palette::PanelDeep), 1.0));
    painter.drawRoundedRect(key, 1.5, 1.5);
    if (look.lit) {
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
        painter.drawLine(QPointF(2.0, key.top() + 1.0),
                         QPointF(size.width() - 2.0, key.top() + 1.0));
    }
    // The caption consists of square dots, which have to keep hard edges.
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QString text =
        QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
    const int width = BitmapFont::captionWidth(text);
    const QColor ink = captionInk(caption, look.drop > 0);
    QColor softInk = ink;
    softInk.setAlpha(150);
    // Glyph rows 1 to 5 carry the capitals: rows 3 to 7 of a key that stands up.
    BitmapFont::drawCaption(painter, QPoint((size.width() - width) / 2, 2 + look.drop), text, ink,
                            softInk);
    // Undoes the translation; otherwise the next face's origin would be added to this one.
    painter.restore();
}

SkinPicture paintGrid(const std::array<std::string_view, ButtonFaces::CaptionRows>& captions,
                      int columns, int scale) {
    const QSize face = ButtonFaces::FaceSize;
    QImage image =
        PictureCanvas::create({face.width() * columns, face.height() * ButtonFaces::CaptionRows},
                              scale, QColor::fromRgb(Palette::Panel));
    QPainter painter(&image);
    for (int row = 0; row < ButtonFaces::CaptionRows; ++row) {
        const std::string_view caption = captions[static_cast<std::size_t>(row)];
        for (int column = 0; column < columns; ++column) {
            // Columns 2 and 3 (on, on and pressed) look like 0 and 1.
            const KeyLook& look = column % 2 == 0 ? UpKey : PressedKey;
            paintFace(painter, QPoint(column * face.width(), row * face.height()), caption, look);
        }
    }
    // The painter has to let go of the image before it is handed on.
    painter.end();
    return PictureCanvas::finish(image, face, columns, ButtonFaces::CaptionRows);
}

} // namespace

SkinPicture ButtonFaces::paintToggleGrid(int scale) {
    return paintGrid(ToggleCaptions, ToggleColumns, scale);
}

SkinPicture ButtonFaces::paintPushGrid(int scale) {
    return paintGrid(PushCaptions, PushColumns, scale);
}

} // namespace sonvirelle
