// skin_render FOLDER: writes every skin picture at scale 1 and 2, each also enlarged for a close
// look, a panel sample that puts them together the way the controls will, and that sample as
// a widget grabbed at the screen's ratio (run it with QT_SCALE_FACTOR=2 to see a dense screen).

#include "BitmapFont.h"
#include "ButtonFaces.h"
#include "LcdFont.h"
#include "Skin.h"
#include "SkinPalette.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using sonvirelle::SkinPicture;
using sonvirelle::SkinPictures;

// A picture that cannot be written is reported on stderr, and the run goes on with the next one.
void save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    }
}

// Value text in the bitmap font, centred in a label, as the value labels draw it.
void drawValueLabel(QPainter& painter, const SkinPicture& font, QRect label, QStringView text) {
    // The font's top left pixel has the label colour, so the fill matches the background that is
    // copied along with each glyph.
    painter.fillRect(label, font.logicalPixel(0, 0));
    const auto mask = sonvirelle::BitmapFont::CharMask;
    const auto widths = sonvirelle::BitmapFont::CharWidths;
    std::vector<std::pair<int, int>> glyphs; // index, width
    int used = 0;
    for (const QChar character : text) {
        const auto index = mask.find(static_cast<char>(character.unicode()));
        if (index == std::string_view::npos) {
            // A character without a glyph is passed over and takes no room.
            continue;
        }
        // Each glyph but the first brings one empty column with it: widths 3, 1 and 3 use 3 + 2 +
        // 4 = 9 columns.
        const int width = widths[index] - '0' + (used > 0 ? 1 : 0);
        if (used + width > label.width()) {
            // The text ends at the first glyph that does not fit; later, narrower ones are not
            // tried.
            break;
        }
        used += width;
        glyphs.emplace_back(static_cast<int>(index), widths[index] - '0');
    }
    // An odd spare column goes to the right: 12 used columns in a label of 17 start 2 columns in
    // and leave 3 behind.
    int x = label.left() + (label.width() - used) / 2;
    for (const auto& [index, width] : glyphs) {
        // Glyphs are stacked 7 rows apart, and taking only the glyph's own width keeps the strip's
        // unused columns from covering the gap.
        const QRect source(0, index * 7, width, 7);
        painter.drawPixmap(QRect(x, label.top(), width, 7), font.pixmap, font.toDevice(source));
        x += width + 1;
    }
}

void drawKeyed(QPainter& painter, QPoint at, const SkinPicture& picture, int column, int row) {
    // The cell is a copy, so clearing pixels leaves the shared picture as it was, and ARGB32 gives
    // it an alpha channel to clear.
    QImage cell =
        picture.image.copy(picture.sourceRect(column, row)).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = picture.transparentColor().rgb();
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            // The match is exact and applies to the whole cell, not just its border, so art
            // painted in the key colour would vanish too.
            if (cell.pixel(x, y) == key) {
                cell.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    // With its ratio set, a knob cell of 50 device pixels at scale 2 is laid out 25 logical pixels
    // wide.
    cell.setDevicePixelRatio(picture.scale);
    painter.drawImage(at, cell);
}

// Copies a cell with its background, for pictures that fill their whole rectangle. The target is
// in logical pixels and the source in device pixels.
void drawCell(QPainter& painter, QPoint at, const SkinPicture& picture, int column, int row) {
    painter.drawPixmap(QRect(at, picture.cellSize), picture.pixmap,
                       picture.sourceRect(column, row));
}

void drawLcd(QPainter& painter, QPoint at, const SkinPicture& glyphs, int columns,
             const std::vector<QString>& lines) {
    // Lines are 7 rows high with 4 between them, plus 2 above and 2 below: two lines need 14 + 4 +
    // 4 = 22 rows.
    const int height =
        static_cast<int>(lines.size()) * 7 + (static_cast<int>(lines.size()) - 1) * 4 + 4;
    // A character takes 5 dots and a gap of 1, and one more column closes the left edge: 20
    // columns are 121 pixels wide.
    painter.fillRect(QRect(at, QSize(columns * 6 + 1, height)),
                     QColor::fromRgb(sonvirelle::Palette::LcdGreenBacklight));
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        for (int column = 0; column < columns; ++column) {
            const QString& text = lines[static_cast<std::size_t>(line)];
            // A short line is filled up with blanks so that its unused cells are drawn as well;
            // text beyond the last column is dropped.
            const QChar character = column < text.size() ? text[column] : QChar(u' ');
            drawCell(painter, at + QPoint(1 + 6 * column, 2 + line * 11), glyphs,
                     sonvirelle::LcdFont::glyphIndex(character), 0);
        }
    }
}

// The order matters: the rule is drawn first, then a panel-coloured patch interrupts it, and the
// title goes into the opening.
void drawRuledFrame(QPainter& painter, QRect frame, const SkinPicture& font, const QString& title) {
    painter.setPen(QColor::fromRgb(sonvirelle::Palette::Rule));
    painter.drawRect(frame);
    Q_UNUSED(font);
    const int width = sonvirelle::BitmapFont::captionWidth(title);
    // The patch starts 3 columns before the title and ends 3 after it, since the title begins at 9
    // and the patch is 6 wider.
    painter.fillRect(QRect(frame.left() + 6, frame.top() - 3, width + 6, 7),
                     QColor::fromRgb(sonvirelle::Palette::Panel));
    sonvirelle::BitmapFont::drawCaption(painter, QPoint(frame.left() + 9, frame.top() - 4), title,
                                        QColor::fromRgb(sonvirelle::Palette::Caption),
                                        QColor::fromRgb(sonvirelle::Palette::Rule));
}

// Logical size of the sample, shared by the image and the widget so that one set of coordinates
// fits both.
constexpr QSize PanelSize{420, 275};

// Everything here is placed in logical pixels, so the same code serves either scale; the caller
// supplies pictures made for its own ratio.
void paintPanelSample(QPainter& painter, const SkinPictures& pictures) {
    painter.fillRect(QRect(QPoint(0, 0), PanelSize), QColor::fromRgb(sonvirelle::Palette::Panel));

    drawRuledFrame(painter, QRect(6, 6, 175, 70), pictures.bitmapFont, "LFO");
    // Each pair is a frame of the knob strip and the value shown above it; frame 54 is the middle
    // of the 109 frames.
    const std::vector<std::pair<int, QString>> knobs{
        {0, "-63"}, {27, "-12.8"}, {54, "0"}, {81, "+12"}, {108, "5.6kHz"}};
    for (int k = 0; k < static_cast<int>(knobs.size()); ++k) {
        const QPoint at(15 + 34 * k, 30);
        // The 17 column label is centred over the 25 column knob, which leaves (25 - 17) / 2 = 4
        // on each side.
        drawValueLabel(painter, pictures.bitmapFont, QRect(at + QPoint(4, -11), QSize(17, 7)),
                       knobs[static_cast<std::size_t>(k)].second);
        drawKeyed(painter, at, pictures.knobStrip, knobs[static_cast<std::size_t>(k)].first, 0);
    }
    drawValueLabel(painter, pictures.bitmapFont, QRect(16, 62, 80, 7), u"Thru 22Hz D32>W ms");

    drawRuledFrame(painter, QRect(190, 6, 222, 70), pictures.bitmapFont, "ARPEGGIO");
    drawLcd(painter, QPoint(200, 16), pictures.lcdGlyphs(sonvirelle::LcdScheme::Green), 20,
            {"Up&Down   1/16", "Tempo 140 \u00B0C 5%"});
    const std::vector<std::pair<int, bool>> toggles{{10, true}, {11, false}, {12, false}};
    for (int b = 0; b < static_cast<int>(toggles.size()); ++b) {
        const QPoint at(200 + 34 * b, 58);
        const bool on = toggles[static_cast<std::size_t>(b)].second;
        // The lamp cell is 13 wide, so an offset of 6 centres it over the key, and its 7 rows at
        // -8 leave one row free. Column 1 is the lit lamp.
        drawCell(painter, at + QPoint(6, -8), pictures.led(sonvirelle::LampColor::Red), on ? 1 : 0,
                 0);
        // Toggle columns 0 and 1 show the key up and pressed while off, 2 and 3 the same while on,
        // so this picks the released key in either state.
        drawCell(painter, at, pictures.toggleFaces, on ? 2 : 0,
                 toggles[static_cast<std::size_t>(b)].first);
    }
    drawCell(painter, QPoint(302, 58), pictures.led(sonvirelle::LampColor::Green), 1, 0);
    drawCell(painter, QPoint(336, 58), pictures.led(sonvirelle::LampColor::Green), 0, 0);
    drawCell(painter, QPoint(302, 66), pictures.pushFaces, 0, 3);
    drawCell(painter, QPoint(336, 66), pictures.pushFaces, 1, 4);
    drawCell(painter, QPoint(370, 58), pictures.pushFaces, 0, 22);
    drawCell(painter, QPoint(370, 66), pictures.pushFaces, 1, 34);

    drawRuledFrame(painter, QRect(6, 90, 260, 80), pictures.bitmapFont, "EFFECTS");
    for (int k = 0; k < 6; ++k) {
        const QPoint at(16 + 34 * k, 110);
        // This label is wider than the knob and reaches one column past it on both sides.
        drawValueLabel(painter, pictures.bitmapFont, QRect(at + QPoint(-1, -11), QSize(27, 7)),
                       k == 5 ? u"D24>W" : u"2.1s");
        drawKeyed(painter, at, pictures.knobStrip, 20 * k, 0);
    }
    drawKeyed(painter, QPoint(15, 136), pictures.variationCaptions, 0, 3);
    drawKeyed(painter, QPoint(15, 152), pictures.variationCaptions, 0, 4);
    drawCell(painter, QPoint(229, 104), pictures.pushFaces, 0, 9);

    drawRuledFrame(painter, QRect(276, 90, 136, 80), pictures.bitmapFont, "OSCILLATOR");
    for (int k = 0; k < 4; ++k) {
        drawKeyed(painter, QPoint(278 + 34 * k - 278 + 278, 100), pictures.knobStrip, 30 * k, 0);
    }
    // The strip starts one pixel left of the first knob because its first centre is at 13, while a
    // 25 pixel knob has its middle pixel at 12: both come to x 290.
    drawKeyed(painter, QPoint(277, 125), pictures.oscillatorCaptions, 0, 0);
    drawKeyed(painter, QPoint(277, 142), pictures.oscillatorCaptions, 0, 1);

    // Faders and switches over their slots.
    for (int f = 0; f < 2; ++f) {
        const int x = 20 + 30 * f;
        // The slot goes down before the thumb that covers it, and (18 - 4) / 2 = 7 centres it
        // under the thumb.
        painter.fillRect(QRect(x + 7, 180, 4, 62), QColor::fromRgb(sonvirelle::Palette::PanelDeep));
        drawKeyed(painter, QPoint(x, 185 + 25 * f), pictures.faderThumb, 0, 0);
    }
    painter.fillRect(QRect(88, 184, 3, 36), QColor::fromRgb(sonvirelle::Palette::PanelDeep));
    drawKeyed(painter, QPoint(84, 200), pictures.switchThumb, 0, 0);

    // Three octaves of keyboard, two keys held.
    const QPoint keys(110, 190);
    // The picture is 72 wide but the octaves are 63 apart, because its last 9 columns hold the
    // closing key. Drawing from left to right lets each octave cover the closing key of the one
    // before.
    for (int octave = 0; octave < 3; ++octave) {
        drawCell(painter, keys + QPoint(63 * octave, 0), pictures.keysUp, 0, 0);
    }
    const QRect closing(63, 0, 9, 50);
    painter.drawPixmap(QRect(keys + QPoint(189, 0), closing.size()), pictures.keysUp.pixmap,
                       pictures.keysUp.toDevice(closing));
    // The first two rectangles make up one white key, narrow down to row 32 and full width below
    // it. The third is a key in the second octave that ends at row 32.
    for (const QRect part : {QRect(27, 0, 5, 32), QRect(27, 32, 9, 18), QRect(63 + 42, 0, 5, 32)}) {
        painter.drawPixmap(
            QRect(keys + part.topLeft(), part.size()), pictures.keysDown.pixmap,
            pictures.keysDown.toDevice(
                QRect(part.topLeft() - QPoint(part.left() >= 63 ? 63 : 0, 0), part.size())));
    }
    // The whole label font.
    drawValueLabel(painter, pictures.bitmapFont, QRect(6, 250, 200, 7),
                   u"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    drawValueLabel(painter, pictures.bitmapFont, QRect(212, 250, 200, 7),
                   u"abcdefghijklmnopqrstuvwxyz +-<>.,/=#\\()_:");
    drawValueLabel(painter, pictures.bitmapFont, QRect(6, 262, 406, 7),
                   u"Hall 1  D63>W  L<H12  -48dB  C#-2  G8  400.0ms  0.00Hz  TypeA  Lturn  norm "
                   u"inv  Off Stack Combo Tube");
}

// The ratio is set before the painter opens the image, so the painter works in logical pixels on a
// canvas of PanelSize times the scale.
QImage panelSample(const SkinPictures& pictures) {
    QImage panel(PanelSize * pictures.scale, QImage::Format_RGB32);
    panel.setDevicePixelRatio(pictures.scale);
    QPainter painter(&panel);
    paintPanelSample(painter, pictures);
    return panel;
}

// The same sample on a real widget, which takes its pictures for its own device pixel ratio
// when shown, as the controls do; grabbed under QT_SCALE_FACTOR it shows what a screen shows.
class PanelWidget : public QWidget {
public:
    explicit PanelWidget(sonvirelle::Skin& source) : skin(source) { setFixedSize(PanelSize); }

protected:
    // The pictures are looked up on showing, and the pointer stays null until then, which
    // paintEvent allows for by drawing nothing.
    void showEvent(QShowEvent*) override { pictures = &skin.pictures(devicePixelRatioF()); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (pictures != nullptr) {
            paintPanelSample(painter, *pictures);
        }
    }

private:
    // Only a reference is held, and the pictures belong to this Skin too, so it has to outlive the
    // widget; main declares it first.
    sonvirelle::Skin& skin;
    const SkinPictures* pictures = nullptr;
};

// The fast transformation repeats pixels without blending, so each one becomes a sharp square of
// factor by factor.
QImage enlarged(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen while the application object is constructed, so the variable has to
    // be set before that; a value given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The count is checked after QApplication has removed the options it understands, so those do
    // not count as the folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin_render FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself together with any missing parents.
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    sonvirelle::Skin skin;
    for (const int scale : {1, 2}) {
        QElapsedTimer timer;
        timer.start();
        // The first request for a scale does the painting, which is why it is inside the timed
        // stretch.
        const SkinPictures& pictures = skin.pictures(scale);
        std::printf("scale %d painted in %lld ms\n", scale,
                    static_cast<long long>(timer.elapsed()));
        const std::vector<std::pair<const char*, const SkinPicture*>> all{
            {"knob", &pictures.knobStrip},         {"fader", &pictures.faderThumb},
            {"switch", &pictures.switchThumb},     {"font", &pictures.bitmapFont},
            {"toggle", &pictures.toggleFaces},     {"push", &pictures.pushFaces},
            {"led-red", &pictures.redLed},         {"led-green", &pictures.greenLed},
            {"lcd-blue", &pictures.blueLcdGlyphs}, {"lcd-green", &pictures.greenLcdGlyphs},
            {"keys-up", &pictures.keysUp},         {"keys-down", &pictures.keysDown},
            {"vari", &pictures.variationCaptions}, {"osc", &pictures.oscillatorCaptions}};
        for (const auto& [name, picture] : all) {
            const QString base = folder.filePath(QStringLiteral("%1@%2").arg(name).arg(scale));
            save(picture->image, base + ".png");
            // Dividing by the scale gives both close-ups the same size: a 25 pixel cell grows 8
            // times and a 50 pixel cell 4 times, each to 200.
            save(enlarged(picture->image, 8 / scale), base + "-big.png");
        }
        const QImage sample = panelSample(pictures);
        save(sample, folder.filePath(QStringLiteral("panel@%1.png").arg(scale)));
        save(enlarged(sample, 4 / scale),
             folder.filePath(QStringLiteral("panel@%1-big.png").arg(scale)));
    }
    PanelWidget widget(skin);
    widget.show();
    // The widget has to be shown before the grab, since showing it is what fetches its pictures.
    const QPixmap grabbed = widget.grab();
    std::printf("widget at device pixel ratio %.2f, grabbed %d x %d\n", widget.devicePixelRatioF(),
                grabbed.width(), grabbed.height());
    save(grabbed.toImage(), folder.filePath(QStringLiteral("panel-widget.png")));
    return 0;
}
