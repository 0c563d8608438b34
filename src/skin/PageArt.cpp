#include "PageArt.h"

#include "BitmapFont.h"
#include "PictureCanvas.h"
#include "SkinPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace sonvirelle {

namespace {

// Section names on tabs: dark capitals on a small plate in the rule colour, set on a frame line.
struct Tab {
    std::string_view text;
    QPoint centre;
};

enum class Align { Left, Centre, Right };

// Names of single controls: light capitals straight on the panel.
struct Name {
    std::string_view text;
    QPoint at; // top of the lettering; x by `align`
    Align align = Align::Centre;
};

struct PageDrawing {
    std::vector<QRect> frames; // rounded section frames
    std::vector<QLine> rules;  // straight dividers, horizontal or vertical
    std::vector<Tab> tabs;
    std::vector<Name> names;
};

constexpr int KnobPitch = 34;
constexpr int KnobCentre = 12; // pixel column of a 25-pixel knob's centre line
constexpr int LayerPitch = 77; // the mix strip repeats its first column to the right

constexpr QRgb PanelLift = qRgb(58, 78, 90); // lit edges of panels and wells

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One name per knob of a row, under knobs `KnobPitch` apart starting at `firstKnobX`; empty
// texts skip a knob.
void addKnobNames(PageDrawing& drawing, int firstKnobX, int top,
                  std::initializer_list<std::string_view> texts) {
    int x = firstKnobX + KnobCentre;
    for (const std::string_view text : texts) {
        if (!text.empty()) {
            drawing.names.push_back({text, {x, top}});
        }
        x += KnobPitch;
    }
}

PageDrawing performanceDrawing() {
    PageDrawing d;
    // Top row: LFO, oscillator with its pitch envelope, filter, edit layer and amplitude envelope.
    d.frames = {{5, 2, 145, 113}, {153, 2, 272, 113}, {429, 2, 139, 113}, {573, 2, 144, 113}};
    d.rules = {{212, 62, 212, 114}, {573, 54, 716, 54}, {611, 18, 710, 18}};
    d.tabs = {{"LFO", {77, 114}},     {"OSCILLATOR", {182, 114}}, {"PITCH EG", {318, 114}},
              {"FILTER", {498, 114}}, {"EDIT LAYER", {659, 18}},  {"AMP EG", {644, 114}}};
    addKnobNames(d, 15, 46, {"SPEED", "PITCH", "FILTER", "AMP"});
    d.names.push_back({"WAVE", {38, 82}, Align::Left});
    d.names.push_back({"PHASE", {106, 77}, Align::Left});
    addKnobNames(d, 221, 100, {"INIT", "ATK", "ATK LV", "DCY", "REL", "REL LV"});
    addKnobNames(d, 434, 46, {"CUTOFF", "", "RESO"});
    addKnobNames(d, 434, 100, {"ATK", "DCY", "SUS", "REL"});
    addKnobNames(d, 579, 100, {"ATK", "DCY", "SUS", "REL"});

    // Mix strip: four layer columns and the main column, divided by rules.
    d.frames.push_back({5, 126, 352, 363});
    // Left of the preferences panel, which covers the rest of this line when it is open.
    d.tabs.push_back({"MIX", {121, 488}});
    static constexpr std::string_view LayerCaptions[] = {"LAYER 1", "LAYER 2", "LAYER 3",
                                                         "LAYER 4"};
    for (int layer = 0; layer < 4; ++layer) {
        const int dx = LayerPitch * layer;
        d.tabs.push_back({LayerCaptions[layer], {45 + dx, 126}});
        d.rules.push_back({83 + dx, 126, 83 + dx, 488});
        addKnobNames(d, 15 + dx, 175, {"REV", "CHO"});
        addKnobNames(d, 15 + dx, 247, {"HI FRQ", "HI GAIN"});
        addKnobNames(d, 15 + dx, 301, {"LO FRQ", "LO GAIN"});
        addKnobNames(d, 49 + dx, 354, {"PAN"});
        d.names.push_back({"VOL", {29 + dx, 474}});
    }
    d.tabs.push_back({"MAIN", {335, 126}});
    addKnobNames(d, 323, 175, {"PORTA"});
    addKnobNames(d, 323, 301, {"BEND"});
    d.names.push_back({"MASTER", {337, 474}});
    d.names.push_back({"PAGE", {429, 145}, Align::Right});

    // Right half: arpeggio, assign, controllers, effects and scenes.
    d.frames.insert(d.frames.end(), {{360, 160, 208, 63},
                                     {573, 160, 144, 133},
                                     {360, 230, 208, 63},
                                     {360, 308, 208, 163},
                                     {573, 308, 144, 163}});
    d.tabs.insert(d.tabs.end(), {{"ARPEGGIO", {463, 160}},
                                 {"ASSIGN", {644, 160}},
                                 {"CONTROLLERS", {463, 230}},
                                 {"MOD WHEEL", {395, 292}},
                                 {"FOOT CTRL", {514, 292}},
                                 {"EFFECTS", {463, 308}},
                                 {"SCENES", {644, 308}}});
    addKnobNames(d, 536, 206, {"TEMPO"});
    addKnobNames(d, 366, 277, {"F MOD", "CUTOFF", "PITCH", "F MOD", "CUTOFF", "VARI"});
    addKnobNames(d, 647, 277, {"DEPTH"});
    d.names.push_back({"LAYER", {602, 260}, Align::Left});
    addKnobNames(d, 366, 398, {"CHO>REV", "VAR>REV", "VAR>CHO", "REV", "CHO", "VARI"});
    addKnobNames(d, 579, 398, {"ATK", "DCY", "REL", "ASN1"});
    addKnobNames(d, 579, 453, {"HPF", "LPF", "RES", "ASN2"});

    // Bottom: layer and performance operations, the editor's own buttons, the keyboard.
    d.frames.insert(d.frames.end(), {{197, 500, 72, 37}, {274, 500, 251, 37}, {539, 500, 72, 37}});
    d.tabs.insert(d.tabs.end(),
                  {{"LAYER", {232, 500}}, {"PERFORMANCE", {399, 500}}, {"EDITOR", {574, 500}}});
    d.rules.insert(d.rules.end(), {{170, 543, 716, 543}, {170, 543, 170, 599}});
    d.tabs.push_back({"KEYBOARD", {453, 543}});
    d.names.push_back({"OCT", {182, 551}});
    return d;
}

PageDrawing bankDrawing() {
    PageDrawing d;
    d.rules = {{22, 30, 187, 30}, {190, 30, 353, 30}};
    d.tabs = {{"BANK A", {105, 30}},
              {"BANK B", {271, 30}},
              {"FILE", {60, 292}},
              {"USER BANK", {129, 292}},
              {"PERFORMANCE", {297, 292}}};
    d.frames = {{25, 292, 68, 44}, {95, 292, 68, 44}, {245, 292, 105, 44}};
    d.names = {{"PAGE", {74, 16}, Align::Right},
               {"ACTIVE", {188, 277}},
               {"SEND", {111, 297}},
               {"RECEIVE", {145, 297}}};
    return d;
}

PageDrawing preferencesDrawing() {
    PageDrawing d;
    d.rules = {{29, 9, 247, 9},   {29, 46, 98, 46},     {158, 46, 229, 46},
               {29, 75, 134, 75}, {260, 103, 544, 103}, {405, 9, 544, 9}};
    d.tabs = {{"MIDI", {138, 9}},
              {"OPTIONS", {64, 46}},
              {"SCENE CONTROL", {193, 46}},
              {"RANDOMIZE", {81, 75}},
              {"CONTROLLER NUMBERS", {402, 103}},
              {"PREFERENCES", {474, 9}}};
    addKnobNames(d, 266, 44, {"ATK", "DCY", "REL", "ASN1"});
    addKnobNames(d, 266, 89, {"HPF", "LPF", "RES", "ASN2"});
    addKnobNames(d, 411, 89, {"MW", "FC", "FVOL", "FSW"});
    d.names.push_back({"DEFAULTS", {194, 90}, Align::Right});
    return d;
}

PageDrawing drawingOf(EditorPage page) {
    switch (page) {
    case EditorPage::Bank:
        return bankDrawing();
    case EditorPage::Preferences:
        return preferencesDrawing();
    case EditorPage::Performance:
        break;
    }
    return performanceDrawing();
}

QRect toQRect(const LayoutRect& place) {
    return {place.x, place.y, place.width, place.height};
}

QRect tabRect(const Tab& tab) {
    const int width = BitmapFont::captionWidth(fromUtf8(tab.text)) + 6;
    return {tab.centre.x() - width / 2, tab.centre.y() - 4, width, 9};
}

// The soft dots round the glyphs' corners at their own size; enlarged they would read as grey
// blocks, so large lettering leaves them out.
void drawLettering(QPainter& painter, QPoint topLeft, QStringView text, QColor ink,
                   bool softCorners = true) {
    QColor soft = ink;
    soft.setAlpha(softCorners ? 140 : 0);
    BitmapFont::drawCaption(painter, topLeft, text, ink, soft);
}

void drawName(QPainter& painter, const Name& name) {
    const QString text = fromUtf8(name.text);
    const int width = BitmapFont::captionWidth(text);
    int left = name.at.x();
    if (name.align == Align::Centre) {
        left -= (width - 1) / 2;
    } else if (name.align == Align::Right) {
        left -= width;
    }
    drawLettering(painter, {left, name.at.y()}, text, QColor::fromRgb(Palette::Caption));
}

void drawTab(QPainter& painter, const Tab& tab) {
    const QRect plate = tabRect(tab);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(Palette::Rule));
    painter.drawRoundedRect(QRectF(plate), 2, 2);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawLettering(painter, plate.topLeft() + QPoint(3, 1), fromUtf8(tab.text),
                  QColor::fromRgb(Palette::PanelDeep));
}

// Frames and rules are engraved: a light line with its shadow one pixel below and to the right.
// Tabs interrupt them, so they are drawn clipped around the tabs.
void drawLines(QPainter& painter, const PageDrawing& drawing, QSize pageSize) {
    QRegion open(QRect(QPoint(0, 0), pageSize));
    for (const Tab& tab : drawing.tabs) {
        open -= tabRect(tab).adjusted(-2, 0, 2, 0);
    }
    painter.save();
    painter.setClipRegion(open);
    const std::pair<QPoint, QRgb> passes[] = {{{1, 1}, Palette::PanelShadow},
                                              {{0, 0}, Palette::Rule}};
    for (const auto& [offset, colour] : passes) {
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor::fromRgb(colour), 1));
        for (const QRect& frame : drawing.frames) {
            painter.drawRoundedRect(QRectF(frame.translated(offset)).adjusted(0.5, 0.5, -0.5, -0.5),
                                    4, 4);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QLine& rule : drawing.rules) {
            const QLine moved = rule.translated(offset);
            painter.fillRect(QRect(moved.p1(), moved.p2()).normalized().adjusted(0, 0, 1, 1),
                             QColor::fromRgb(colour));
        }
    }
    painter.restore();
}

// LCDs and bank lists sit in wells: a dark bezel, shadowed above and left, lit below and right.
void drawWell(QPainter& painter, const QRect& window) {
    painter.fillRect(window.adjusted(-2, -2, 2, 2), QColor::fromRgb(PanelLift));
    painter.fillRect(window.adjusted(-2, -2, 1, 1), QColor::fromRgb(Palette::PanelShadow));
    painter.fillRect(window.adjusted(-1, -1, 1, 1), QColor::fromRgb(Palette::PanelDeep));
}

// The slot a fader or switch thumb runs in, and for faders a scale of eleven ticks to the left.
void drawTrack(QPainter& painter, const ControlLayout& control) {
    const QRect place = toQRect(control.place);
    const bool fader = control.kind == ControlKind::Slider;
    const int thumbHeight = fader ? 23 : 11;
    const int slotWidth = fader ? 4 : 3;
    const QRect slot(place.center().x() - slotWidth / 2 + (fader ? 0 : 1), place.y() + 3, slotWidth,
                     place.height() - 6);
    painter.fillRect(slot.adjusted(-1, -1, 1, 1), QColor::fromRgb(Palette::PanelShadow));
    painter.fillRect(slot, QColor::fromRgb(Palette::PanelDeep));
    const int steps = fader ? 10 : control.maximum - control.minimum;
    if (steps <= 0) {
        return;
    }
    const int travel = place.height() - thumbHeight;
    for (int step = 0; step <= steps; ++step) {
        const int y = place.y() + thumbHeight / 2 + (travel * step + steps / 2) / steps;
        const bool major = !fader || step % 5 == 0;
        const int length = major ? 4 : 2;
        painter.fillRect(QRect(place.x() - 2 - length, y, length, 1),
                         QColor::fromRgb(major ? Palette::Rule : Palette::SteelMid));
    }
}

// Where a page button that lives on the other page stands over this one, the panel carries its
// legend in a slot, so the page buttons read as a pair.
void drawPageLegend(QPainter& painter, EditorPage page) {
    const auto& layout = PageLayout::Editor();
    const ControlLayout* other = nullptr;
    QPoint shift;
    const LayoutRect bank = PageLayout::Frame(EditorPage::Bank).place;
    if (page == EditorPage::Performance) {
        other = layout.Find("BtnPagePerf");
        shift = {bank.x, bank.y};
    } else if (page == EditorPage::Bank) {
        other = layout.Find("BtnPageBank");
        shift = {-bank.x, -bank.y};
    }
    if (other == nullptr) {
        return;
    }
    const QRect slot = toQRect(other->place).translated(shift);
    drawWell(painter, slot.adjusted(1, 1, -1, -1));
    const QString text = fromUtf8(other->caption);
    drawLettering(
        painter, {slot.x() + (slot.width() - BitmapFont::captionWidth(text) + 1) / 2, slot.y() + 2},
        text, QColor::fromRgb(Palette::SteelMid));
}

// The raised edge of a panel: lit above and left, dark below and right. The panels laid over the
// window catch more light than the window's own edge, whose bottom is left out: the keyboard runs
// down to it.
void drawPanelEdge(QPainter& painter, QSize size, bool overlay) {
    const QColor lit = QColor::fromRgb(overlay ? Palette::SteelMid : Palette::SteelDark);
    const QColor dark = QColor::fromRgb(Palette::PanelDeep);
    painter.fillRect(QRect(0, 0, size.width(), 1), lit);
    painter.fillRect(QRect(0, 0, 1, size.height()), lit);
    painter.fillRect(QRect(size.width() - 1, 0, 1, size.height()), dark);
    if (overlay) {
        painter.fillRect(QRect(0, size.height() - 1, size.width(), 1), dark);
    }
}

// Lettering from the caption font, `factor` times as large.
void drawLarge(QPainter& painter, QPoint centreTop, QStringView text, int factor, QColor ink) {
    painter.save();
    painter.translate(centreTop.x() - BitmapFont::captionWidth(text) * factor / 2, centreTop.y());
    painter.scale(factor, factor);
    drawLettering(painter, {0, 0}, text, ink, factor < 3);
    painter.restore();
}

// The maker's badge in the free corner left of the keyboard, and the editor's name.
void drawBadge(QPainter& painter) {
    const QRect plate(14, 504, 142, 84);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor::fromRgb(Palette::PanelShadow), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(plate).adjusted(1.5, 1.5, 0.5, 0.5), 5, 5);
    painter.setPen(QPen(QColor::fromRgb(Palette::Rule), 1));
    painter.drawRoundedRect(QRectF(plate).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int centre = plate.center().x();
    drawLarge(painter, {centre, 512}, u"ORVANTO", 2, QColor::fromRgb(Palette::Caption));
    drawLarge(painter, {centre + 1, 531}, u"Zq4n", 4, QColor::fromRgb(Palette::PanelShadow));
    drawLarge(painter, {centre, 530}, u"Zq4n", 4, QColor::fromRgb(Palette::ValueInk));
    painter.fillRect(QRect(plate.x() + 12, 564, plate.width() - 24, 1),
                     QColor::fromRgb(Palette::Rule));
    drawLarge(painter, {centre, 570}, u"PERFORMANCE EDITOR", 1, QColor::fromRgb(Palette::Rule));
    // The editor's own name, in the free corner above the keyboard's right end.
    drawLarge(painter, {664, 513}, u"SONVIRELLE", 2, QColor::fromRgb(Palette::Rule));
}

} // namespace

std::vector<QRect> PageSections(EditorPage page) {
    const PageDrawing drawing = drawingOf(page);
    std::vector<QRect> sections;
    for (const QRect& frame : drawing.frames) {
        int left = frame.left();
        for (const QLine& rule : drawing.rules) {
            const bool divides = rule.x1() == rule.x2() && rule.x1() > left &&
                                 rule.x1() < frame.right() &&
                                 std::min(rule.y1(), rule.y2()) <= frame.top() &&
                                 std::max(rule.y1(), rule.y2()) >= frame.bottom();
            if (divides) {
                sections.emplace_back(QPoint(left, frame.top()), QPoint(rule.x1(), frame.bottom()));
                left = rule.x1();
            }
        }
        sections.emplace_back(QPoint(left, frame.top()), frame.bottomRight());
    }
    return sections;
}

QPixmap PaintPageBackground(EditorPage page, int scale) {
    const LayoutRect frame = PageLayout::Frame(page).place;
    const QSize size(frame.width, frame.height);
    QImage canvas = PictureCanvas::create(size, scale, QColor::fromRgb(Palette::Panel));
    {
        QPainter painter(&canvas);
        drawPanelEdge(painter, size, page != EditorPage::Performance);
        for (const ControlLayout* control : PageLayout::Editor().OnPage(page)) {
            switch (control->kind) {
            case ControlKind::Lcd:
            case ControlKind::ListView:
                drawWell(painter, toQRect(control->place));
                break;
            case ControlKind::Slider:
            case ControlKind::Switch:
                drawTrack(painter, *control);
                break;
            default:
                break;
            }
        }
        drawPageLegend(painter, page);
        const PageDrawing drawing = drawingOf(page);
        drawLines(painter, drawing, size);
        for (const Tab& tab : drawing.tabs) {
            drawTab(painter, tab);
        }
        for (const Name& name : drawing.names) {
            drawName(painter, name);
        }
        if (page == EditorPage::Performance) {
            drawBadge(painter);
        }
    }
    return QPixmap::fromImage(canvas);
}

namespace {

// A knob's scale around the top of the disc: ticks over the upper arc only, so the text band
// below the middle stays calm.
void drawAboutScale(QPainter& painter, QPointF centre) {
    constexpr int Ticks = 43;
    constexpr double First = 195.0;
    constexpr double Last = -15.0;
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int tick = 0; tick < Ticks; ++tick) {
        const double degrees = First + (Last - First) * tick / (Ticks - 1);
        const double radians = degrees * M_PI / 180.0;
        const QPointF direction(std::cos(radians), -std::sin(radians));
        const bool major = tick % 6 == 3; // every 30 degrees from the horizontal
        const double inner = major ? 120.0 : 124.0;
        painter.setPen(QPen(QColor::fromRgb(major ? Palette::Caption : Palette::Rule),
                            major ? 1.6 : 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(centre + direction * inner, centre + direction * 130.0);
    }
}

} // namespace

QPixmap PaintAboutArtwork(int scale) {
    const QSize size(AboutArtworkSide, AboutArtworkSide);
    // Transparent outside the disc: the window shows the ellipse only.
    QImage canvas = PictureCanvas::create(size, scale);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPointF centre(AboutArtworkSide / 2.0, AboutArtworkSide / 2.0);
        const QRectF disc(0, 0, AboutArtworkSide, AboutArtworkSide);

        QRadialGradient face(centre - QPointF(0, 60), 190);
        face.setColorAt(0.0, QColor::fromRgb(Palette::ValueLabel));
        face.setColorAt(0.55, QColor::fromRgb(Palette::Panel));
        face.setColorAt(1.0, QColor::fromRgb(Palette::PanelShadow));
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        painter.drawEllipse(disc);

        // Rim: a steel ring just inside the window's edge.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(PictureCanvas::steel({0, 0}, {300, 300}), 3));
        painter.drawEllipse(disc.adjusted(4.5, 4.5, -4.5, -4.5));
        painter.setPen(QPen(QColor::fromRgb(Palette::PanelDeep), 1));
        painter.drawEllipse(disc.adjusted(6.5, 6.5, -6.5, -6.5));

        drawAboutScale(painter, centre);
        painter.setRenderHint(QPainter::Antialiasing, false);

        drawLarge(painter, {150, 56}, u"ORVANTO", 2, QColor::fromRgb(Palette::Caption));
        drawLarge(painter, {152, 80}, u"Zq4n", 7, QColor::fromRgb(Palette::PanelDeep));
        drawLarge(painter, {150, 78}, u"Zq4n", 7, QColor::fromRgb(Palette::ValueInk));
        painter.fillRect(QRect(96, 140, 108, 1), QColor::fromRgb(Palette::Rule));
        drawLarge(painter, {150, 148}, u"SONVIRELLE", 2, QColor::fromRgb(Palette::Caption));
        drawLarge(painter, {150, 168}, u"PERFORMANCE EDITOR", 1, QColor::fromRgb(Palette::Rule));

        // The plate under the link captions: brushed light metal with a fine dark border.
        painter.setRenderHint(QPainter::Antialiasing, true);
        QLinearGradient metal(AboutLinkPlate.topLeft(), AboutLinkPlate.bottomLeft());
        metal.setColorAt(0.0, QColor::fromRgb(Palette::SteelLight));
        metal.setColorAt(1.0, QColor(186, 200, 208));
        painter.setBrush(metal);
        painter.setPen(QPen(QColor::fromRgb(Palette::PanelDeep), 1));
        painter.drawRoundedRect(QRectF(AboutLinkPlate).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

        // Four small screws hold the plate, set clear of the text lines.
        painter.setPen(QPen(QColor::fromRgb(Palette::SteelMid), 1));
        painter.setBrush(QColor::fromRgb(Palette::SteelLight));
        for (const QPointF screw : {QPointF(50.5, 220.5), QPointF(249.5, 220.5),
                                    QPointF(50.5, 248.5), QPointF(249.5, 248.5)}) {
            painter.drawEllipse(screw, 2.0, 2.0);
        }
    }
    return QPixmap::fromImage(canvas);
}

} // namespace sonvirelle
