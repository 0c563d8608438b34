/*
 * Letters the caption bands below knob rows and returns them as pictures with one column and one
 * row per band. For the variation block, paintVariation sends each table entry through
 * captionLines, which breaks it into at most two lines, and drawCentred sets each line under its
 * knob. For the oscillator, paintOscillator puts one-line knob captions on the first line and
 * group captions with rules on the second. The helpers draw relative to a painter moved to the top
 * of the band.
 */
#include "CaptionStrips.h"

#include "BitmapFont.h"
#include "PictureCanvas.h"
#include "SkinPalette.h"

#include <QPainter>

#include <algorithm>

namespace sonvirelle {

namespace {

using VariationTable = std::array<std::array<std::string_view, CaptionStrips::VariationColumns>,
                                  CaptionStrips::VariationBands>;

// Band per variation layout; columns are the knobs 1 to 5 and 10.
const VariationTable VariationCaptions{{
    {"REVERB TIME", "DIFFUS", "INITIAL DELAY", "HPF CUTOFF", "LPF CUTOFF", "DRY WET"},
    {"L-CH DELAY", "R-CH DELAY", "C-CH DELAY", "FEEDBK DELAY", "FEEDBK LEVEL", "DRY WET"},
    {"L-CH DELAY", "R-CH DELAY", "FEEDBK DELAY 1", "FEEDBK DELAY 2", "FEEDBK LEVEL", "DRY WET"},
    {"L-CH DELAY 1", "L-CH FEEDBK", "R-CH DELAY 1", "R-CH FEEDBK", "HIGH DAMP", "DRY WET"},
    {"L→R DELAY", "R→L DELAY", "FEEDBK LEVEL", "INPUT SELECT", "HIGH DAMP", "DRY WET"},
    {"TYPE", "ROOM SIZE", "DIFFUS", "INITIAL DELAY", "FEEDBK LEVEL", "DRY WET"},
    {"DELAY TIME", "FEEDBK LEVEL", "HPF CUTOFF", "LPF CUTOFF", "", "DRY WET"},
    {"LFO FREQ", "LFO DEPTH", "FEEDBK LEVEL", "DELAY OFFSET", "", "DRY WET"},
    {"LFO FREQ", "LFO DEPTH", "DELAY OFFSET", "", "", "DRY WET"},
    {"DETUNE", "L-INIT DELAY", "R-INIT DELAY", "", "", "DRY WET"},
    {"DELAY TIME", "OUTPUT PHASE", "", "", "", "DRY WET"},
    {"LFO FREQ", "LFO DEPTH", "", "", "", "DRY WET"},
    {"ROTOR SPEED", "DRIVE LOW", "DRIVE HIGH", "LOW HIGH", "", ""},
    {"LFO FREQ", "AM DEPTH", "PM DEPTH", "", "", ""},
    {"LFO FREQ", "L/R DEPTH", "F/R DEPTH", "PAN DIRECTN", "", ""},
    {"LFO FREQ", "LFO DEPTH", "PHASE SHIFT", "FEEDBK LEVEL", "", "DRY WET"},
    {"DRIVE", "EQ LOW FREQ", "EQ LOW GAIN", "LPF CUTOFF", "OUTPUT LEVEL", "DRY WET"},
    {"DRIVE", "AMP TYPE", "LPF CUTOFF", "OUTPUT LEVEL", "", "DRY WET"},
    {"EQ LOW GAIN", "EQ MID FREQ", "EQ MID GAIN", "EQ MID WIDTH", "EQ HIGH GAIN", ""},
    {"EQ LOW FREQ", "EQ LOW GAIN", "EQ HIGH FREQ", "EQ HIGH GAIN", "", ""},
    {"LFO FREQ", "LFO DEPTH", "CUTOFF FREQ", "RES", "", "DRY WET"},
    {"SENS", "CUTOFF FREQ", "RES", "", "", "DRY WET"},
    {"PITCH", "INITIAL DELAY", "FINE 1", "FINE 2", "FEEDBK LEVEL", "DRY WET"},
    {"HPF CUTOFF", "DRIVE", "MIX LEVEL", "", "", ""},
    {"ATTACK", "RELEASE", "THRESH", "RATIO", "OUTPUT LEVEL", ""},
    {"ATTACK", "RELEASE", "THRESH", "OUTPUT LEVEL", "", ""},
    {"", "", "", "", "", ""},
}};

// Two such lines of 7 rows fill a band's height of 14 exactly, so a taller glyph would run into
// the next band.
constexpr int LineHeight = BitmapFont::GlyphHeight;

QColor captionInk() {
    return QColor::fromRgb(Palette::Caption);
}

// The same colour with less alpha, for the dots that round the glyphs' corners.
QColor captionSoftInk() {
    QColor soft = QColor::fromRgb(Palette::Caption);
    soft.setAlpha(140);
    return soft;
}

// The arrow in the captions takes several bytes in UTF-8, so a byte-by-byte conversion would break
// it into separate characters. The length is passed because a string_view need not end in a null.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void drawCentred(QPainter& painter, int centre, int line, QStringView text) {
    // `centre` is the pixel column under the knob's centre line, which runs through its middle.
    const int left = centre - (BitmapFont::captionWidth(text) - 1) / 2;
    // With a centre of 13 and a width of 11, left is 8 and the text covers columns 8 to 18, five
    // on either side of the centre. An even width puts its spare column on the right.
    BitmapFont::drawCaption(painter, QPoint(left, line * LineHeight), text, captionInk(),
                            captionSoftInk());
}

// A caption on one or two lines, the first line just under the knob.
void drawCaption(QPainter& painter, int centre, int bandTop, QStringView caption) {
    // There are always two entries; the second is empty for a caption that stays on one line.
    const auto lines = CaptionStrips::captionLines(caption);
    painter.save();
    painter.translate(0, bandTop);
    for (int line = 0; line < 2; ++line) {
        drawCentred(painter, centre, line, lines[static_cast<std::size_t>(line)]);
    }
    painter.restore();
}

// A group caption on the second line, between two thin rules that end in ticks under the
// outer edges of the knobs it names.
void drawGroupCaption(QPainter& painter, int left, int right, QStringView caption) {
    const int width = BitmapFont::captionWidth(caption);
    // Both left and right are columns that belong to the span, hence the + 1. From 2 to 58 with a
    // text 38 wide, this gives (61 - 38) / 2 = 11, so the text covers columns 11 to 48.
    const int textLeft = (left + right + 1 - width) / 2;
    BitmapFont::drawCaption(painter, QPoint(textLeft, LineHeight), caption, captionInk(),
                            captionSoftInk());
    const QColor rule = QColor::fromRgb(Palette::Rule);
    const int y = LineHeight + 3; // the middle of the capitals
    // A QRect made from two points includes both, so equal y values make a rule one row high.
    // Ending at textLeft - 3 and resuming at textLeft + width + 2 leaves two blank columns on each
    // side of the text.
    painter.fillRect(QRect(QPoint(left, y), QPoint(textLeft - 3, y)), rule);
    painter.fillRect(QRect(QPoint(textLeft + width + 2, y), QPoint(right, y)), rule);
    // The ticks cover the rule's row and the two above it, pointing up to the knobs.
    painter.fillRect(QRect(QPoint(left, y - 2), QPoint(left, y)), rule);
    painter.fillRect(QRect(QPoint(right, y - 2), QPoint(right, y)), rule);
}

// Gives 13, 47, 81, 115, 149 and 183 for columns 0 to 5, the last being the place of knob 10.
int knobCentre(int column) {
    return CaptionStrips::FirstKnobCentre + column * CaptionStrips::KnobPitch;
}

} // namespace

// Hands out the same table that paintVariation draws from, by reference and without a copy; it
// lives as long as the program.
const std::array<std::array<std::string_view, CaptionStrips::VariationColumns>,
                 CaptionStrips::VariationBands>&
CaptionStrips::variationCaptions() {
    return VariationCaptions;
}

std::array<QString, 2> CaptionStrips::captionLines(QStringView caption) {
    const QString text = caption.trimmed().toString();
    qsizetype best = -1;
    int bestWidth = BitmapFont::captionWidth(text);
    // Tries each space as the break. For EQ LOW FREQ the second one wins, since EQ LOW is narrower
    // than LOW FREQ. FEEDBK DELAY 1 can only break after FEEDBK, because the last space is
    // skipped.
    for (qsizetype split = text.indexOf(u' '); split >= 0; split = text.indexOf(u' ', split + 1)) {
        if (text.size() - split - 1 == 1) {
            continue; // a lone number stays with its word: FINE 1, DELAY 2
        }
        const int wider = std::max(BitmapFont::captionWidth(QStringView(text).left(split)),
                                   BitmapFont::captionWidth(QStringView(text).mid(split + 1)));
        // The first permitted break is always taken, and a later one replaces it only if strictly
        // narrower, so a tie keeps the earlier break.
        if (best < 0 || wider < bestWidth) {
            best = split;
            bestWidth = wider;
        }
    }
    // Reached by an empty caption, a single word, or a word followed by one character, such as
    // FINE 1.
    if (best < 0) {
        return {text, QString()};
    }
    // The space at the break belongs to neither line.
    return {text.left(best), text.mid(best + 1)};
}

SkinPicture CaptionStrips::paintVariation(int scale) {
    QImage image = PictureCanvas::create(
        {VariationBandSize.width(), VariationBandSize.height() * VariationBands}, scale,
        QColor::fromRgb(Palette::Panel));
    QPainter painter(&image);
    for (int band = 0; band < VariationBands; ++band) {
        for (int column = 0; column < VariationColumns; ++column) {
            const auto caption =
                VariationCaptions[static_cast<std::size_t>(band)][static_cast<std::size_t>(column)];
            // Blank table entries are drawn too, as empty text, and leave the panel colour
            // showing.
            drawCaption(painter, knobCentre(column), band * VariationBandSize.height(),
                        fromUtf8(caption));
        }
    }
    painter.end();
    return PictureCanvas::finish(image, VariationBandSize, 1, VariationBands);
}

SkinPicture CaptionStrips::paintOscillator(int scale) {
    struct Band {
        std::array<std::string_view, 4> knobs;
        std::string_view leftGroup;
        std::string_view rightGroup;
    };
    static constexpr std::array<Band, OscillatorBands> Bands{{
        {{"LOW", "HIGH", "TONES", "FINE"}, "NOTE-LIMIT", "DETUNE"},
        {{"LOW", "HIGH", "DEPTH", "OFFSET"}, "VEL-LIMIT", "VEL-SENSE"},
    }};
    QImage image = PictureCanvas::create(
        {OscillatorBandSize.width(), OscillatorBandSize.height() * OscillatorBands}, scale,
        QColor::fromRgb(Palette::Panel));
    QPainter painter(&image);
    const int knobHalf = 11; // the rules end under the knobs' outer edges
    for (int band = 0; band < OscillatorBands; ++band) {
        const Band& content = Bands[static_cast<std::size_t>(band)];
        painter.save();
        painter.translate(0, band * OscillatorBandSize.height());
        for (int column = 0; column < 4; ++column) {
            // Knob captions bypass captionLines because the second line belongs to the group
            // captions; they have to fit on one line.
            drawCentred(painter, knobCentre(column), 0,
                        fromUtf8(content.knobs[static_cast<std::size_t>(column)]));
        }
        // The left group spans columns 2 to 58 and the right one 70 to 126, which keeps both
        // inside the band's width of 129.
        drawGroupCaption(painter, knobCentre(0) - knobHalf, knobCentre(1) + knobHalf,
                         fromUtf8(content.leftGroup));
        drawGroupCaption(painter, knobCentre(2) - knobHalf, knobCentre(3) + knobHalf,
                         fromUtf8(content.rightGroup));
        painter.restore();
    }
    painter.end();
    return PictureCanvas::finish(image, OscillatorBandSize, 1, OscillatorBands);
}

} // namespace sonvirelle
