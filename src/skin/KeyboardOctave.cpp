#include "KeyboardOctave.h"

#include "PictureCanvas.h"
#include "SkinPalette.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace sonvirelle {

namespace {

struct KeyTones {
    QColor whiteTop;
    QColor whiteBottom;
    QColor whiteLip; // the front edge of a white key
    QColor blackFace;
    QColor blackTop;
    QColor blackLip;
};

const KeyTones UpTones{QColor(208, 210, 204), QColor(246, 246, 240), QColor(196, 198, 192),
                       QColor(30, 33, 37),    QColor(74, 80, 88),    QColor(12, 14, 16)};
const KeyTones DownTones{QColor(128, 158, 176), QColor(188, 210, 224), QColor(150, 176, 192),
                         QColor(52, 76, 90),    QColor(98, 128, 146),  QColor(30, 44, 54)};

// Left edges of the black keys inside an octave; each is 5 wide and covers the upper 32 rows.
constexpr std::array<int, 5> BlackKeyLefts{5, 16, 32, 42, 52};
constexpr int BlackKeyWidth = 5;

void paintWhiteKeys(QPainter& painter, const KeyTones& tones, bool pressed) {
    const int height = KeyboardOctave::PictureSize.height();
    const int width = KeyboardOctave::WhiteKeyWidth;
    for (int key = 0; key < 8; ++key) {
        const QRectF face(key * width, 0, width, height);
        QLinearGradient ivory(face.topLeft(), face.bottomLeft());
        ivory.setColorAt(0.0, tones.whiteTop);
        ivory.setColorAt(0.18, tones.whiteBottom.darker(104));
        ivory.setColorAt(1.0, tones.whiteBottom);
        painter.fillRect(face, ivory);
        // The front lip: a pressed key has gone down, so its lip is shorter.
        const double lip = pressed ? 2.0 : 3.0;
        painter.fillRect(QRectF(face.left(), height - lip, width, lip), tones.whiteLip);
        painter.fillRect(QRectF(face.left(), height - lip, width, 1.0), QColor(255, 255, 255, 150));
        // The gap between two keys: a dark line with a light edge to its right.
        painter.fillRect(QRectF(face.left(), 0, 1.0, height), QColor(92, 98, 104));
        painter.fillRect(QRectF(face.left() + 1.0, 0, 0.5, height - lip),
                         QColor(255, 255, 255, 90));
    }
    painter.fillRect(QRectF(KeyboardOctave::PictureSize.width() - 1.0, 0, 1.0, height),
                     QColor(92, 98, 104));
    // The case's shadow falls on the far end of the keys.
    QLinearGradient shade(0, 0, 0, 4);
    shade.setColorAt(0.0, QColor(0, 0, 0, 120));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0, 0, KeyboardOctave::PictureSize.width(), 4), shade);
}

void paintBlackKeys(QPainter& painter, const KeyTones& tones, bool pressed) {
    const int height = KeyboardOctave::UpperPartHeight;
    for (const int left : BlackKeyLefts) {
        const QRectF key(left, 0, BlackKeyWidth, height);
        painter.fillRect(key, tones.blackFace);
        // The top face, narrower than the body and lit from above; it reaches further down when
        // the key is pressed.
        const double topEnd = pressed ? height - 3.0 : height - 5.0;
        QLinearGradient top(0, 0, 0, topEnd);
        top.setColorAt(0.0, tones.blackFace);
        top.setColorAt(1.0, tones.blackTop);
        painter.fillRect(QRectF(left + 1.0, 0, BlackKeyWidth - 2.0, topEnd), top);
        painter.fillRect(QRectF(left, topEnd, BlackKeyWidth, height - topEnd), tones.blackLip);
        painter.fillRect(QRectF(left + 1.0, topEnd, BlackKeyWidth - 2.0, 1.0),
                         QColor(255, 255, 255, pressed ? 60 : 90));
    }
}

} // namespace

SkinPicture KeyboardOctave::paint(bool pressed, int scale) {
    QImage image = PictureCanvas::create(PictureSize, scale, QColor::fromRgb(Palette::Panel));
    QPainter painter(&image);
    const KeyTones& tones = pressed ? DownTones : UpTones;
    paintWhiteKeys(painter, tones, pressed);
    paintBlackKeys(painter, tones, pressed);
    painter.end();
    return PictureCanvas::finish(image, PictureSize, 1, 1);
}

} // namespace sonvirelle
