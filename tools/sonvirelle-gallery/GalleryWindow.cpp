/*
 * Builds a fixed-size window that shows the custom controls in framed sections and reports what
 * the user does with them in a small status display. The constructor calls one Add method per
 * section; each creates child widgets and also records frames, captions and fader tracks in lists,
 * which paintEvent draws because they are not widgets. Many controls are given addresses of
 * pictures inside Holders, which LoadPictures fills once the controls exist and again when the
 * window changes screens. Handlers on the controls end in ShowStatus or switch a caption strip.
 */
#include "GalleryWindow.h"

#include "ButtonFaces.h"
#include "CaptionStrips.h"
#include "SkinPalette.h"

#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <array>

namespace sonvirelle {

namespace {

// Leaves a margin of 10 pixels: the rightmost sections end at x 780 and the caption strips at y
// 518.
constexpr QSize WindowSize(790, 528);
constexpr int ValueLabelWidth = 31;

// Octaves are numbered so that note 0 is C-2, note 60 is C3 (60 / 12 - 2) and note 127 is G8. The
// note must not be negative, since the remainder is used as an index.
QString NoteName(int note) {
    static constexpr std::array<const char*, 12> Names{"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};
    return QString::fromLatin1(Names[static_cast<std::size_t>(note % 12)]) +
           QString::number(note / 12 - 2);
}

// Entry n of the list is the name of note n, so a knob's position can serve as the note number.
QString NoteList() {
    QStringList names;
    for (int note = 0; note < 128; ++note)
        names << NoteName(note);
    return names.join(u',');
}

// The label rules of a few of the window's knobs, and where they start.
struct KnobSetting {
    const char* caption;
    int minimum, maximum, offset;
    double divisor;
    int digits;
    bool sign;
    const char* adding;
    int position;
};

constexpr std::array<KnobSetting, 5> LabelledKnobs{{
    {"LFO SPEED", 1, 127, -64, 1, 1, true, "", 90},
    {"FINE", 0, 255, -128, 10, 1, true, "", 101},
    {"TREBLE", 0, 127, -64, 5.333, 0, true, "", 83},
    {"TEMPO", 1, 201, 39, 1, 1, false, "", 81},
    {"DELAY", 0, 127, 0, 1.27, 1, false, "ms", 33},
}};

// PickArpeggioType counts these from 1, as the popup does. The 25 entries are more than the ten
// lines the popup is set to show.
const QStringList ArpeggioTypes{"Up",      "Down",     "Up Down",    "Down Up",  "Random",
                                "Chord",   "Up 2 Oct", "Down 2 Oct", "Up Dn 2",  "Random 2",
                                "Gated",   "Gated 2",  "Bass Line",  "Walking",  "Funky",
                                "Octaves", "Fifths",   "Strum Up",   "Strum Dn", "Swing",
                                "Shuffle", "Pulse",    "Echo",       "Trance",   "Triplets"};

} // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Sonvirelle control gallery"));
    setFixedSize(WindowSize);
    Popup.Color = QColor(Palette::PopupList);
    Popup.SelectedColor = Qt::red;
    Popup.ItemSpacing = 11;
    QFont popupFont(QStringLiteral("DejaVu Sans"));
    popupFont.setPixelSize(9);
    Popup.Font = popupFont;
    Popup.MaxLines = 10;

    // The order matters at the end: LoadPictures goes through Leds and uses Keyboard and both
    // caption strips, so they must exist by then, and ShowStatus needs the Status display that
    // AddKeyboard creates.
    AddKnobs();
    AddSliders();
    AddDisplays();
    AddToggleButtons();
    AddPushButtons();
    AddKeyboard();
    AddCaptionStrips();
    LoadPictures();
    ShowStatus(QStringLiteral("Sonvirelle gallery"), QStringLiteral("Turn, click, play"));
}

// Holders is refilled in place, so controls that were given the address of one of its pictures
// keep a valid pointer. The lamps, the keyboard and the caption strips are handed their pixmaps
// directly and must be given them again each time.
void GalleryWindow::LoadPictures() {
    const SkinPictures& pictures = Artwork.pictures(devicePixelRatioF());
    Holders.Load(pictures);
    for (const auto& [led, color] : Leds)
        led->SetBitmap(pictures.led(color).pixmap);
    Keyboard->SetKeysUpBitmap(pictures.keysUp.pixmap);
    Keyboard->SetKeysDownBitmap(pictures.keysDown.pixmap);
    VariationCaptions->SetBitmap(pictures.variationCaptions.pixmap);
    OscillatorCaptions->SetBitmap(pictures.oscillatorCaptions.pixmap);
}

// The connection is made here because a widget may have no window handle before it is shown.
// FollowsScreen keeps it to one connection, since this event comes with every show.
void GalleryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A screen of another pixel density gets pictures painted for it.
    if (!FollowsScreen && windowHandle()) {
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { LoadPictures(); });
        FollowsScreen = true;
    }
}

// place is the knob's top left corner, and its centre line is taken to lie 12 pixels to the right.
// For {28, 40} the value label is centred on x 40 with its top at y 30, and the caption is centred
// on {40, 72}. An empty caption paints nothing, but turning the knob still reports its value.
TVurxPoti* GalleryWindow::AddKnob(QPoint place, const QString& caption) {
    auto* knob = new TVurxPoti(this);
    knob->SetVurxBitmap(&Holders.KnobStrip);
    knob->SetTransparent(true);
    knob->move(place);
    knob->SetPosVurxLabel(AddValueLabel(place + QPoint(12, -10), ValueLabelWidth));
    knob->setToolTip(caption);
    if (!caption.isEmpty())
        Captions.push_back({place + QPoint(12, 32), caption});
    // The caption is captured by value because the parameter is gone by the time the knob is
    // turned.
    knob->OnChange = [this, caption](TVurxPoti& sender) {
        ShowStatus(caption, sender.ValueText());
    };
    return knob;
}

// centreTop is the middle of the upper edge. An odd width centres exactly: 31 pixels around x 40
// cover 25 to 55.
TVurxLabel* GalleryWindow::AddValueLabel(QPoint centreTop, int width) {
    auto* label = new TVurxLabel(this);
    label->SetVurxBitmap(&Holders.FontPicture);
    label->setGeometry(centreTop.x() - width / 2, centreTop.y(), width, 7);
    return label;
}

// The lamp gets no picture here; it is only noted with its colour for LoadPictures, so a lamp
// added after that call would stay without one until the next.
TVurxLed* GalleryWindow::AddLed(QPoint place, bool red) {
    auto* led = new TVurxLed(this);
    led->move(place);
    Leds.emplace_back(led, red ? LampColor::Red : LampColor::Green);
    return led;
}

void GalleryWindow::AddKnobs() {
    Sections.push_back({{10, 10, 430, 180}, QStringLiteral("KNOBS")});
    int x = 28;
    for (const KnobSetting& setting : LabelledKnobs) {
        TVurxPoti* knob = AddKnob({x, 40}, QString::fromLatin1(setting.caption));
        // The setters are bracketed as one update. The position comes last, so that it is set
        // against the final range and label rules.
        knob->BeginUpdate();
        knob->SetMaximum(setting.maximum);
        knob->SetMinimum(setting.minimum);
        knob->SetPosLabelOffset(setting.offset);
        knob->SetPosLabelDivisor(setting.divisor);
        knob->SetPosLabelDigits(setting.digits);
        knob->SetPosLabelPositiveSign(setting.sign);
        knob->SetPosLabelAdding(QString::fromLatin1(setting.adding));
        knob->SetPosition(setting.position);
        knob->EndUpdate();
        x += 58;
    }
    TVurxPoti* note = AddKnob({x, 40}, QStringLiteral("NOTE LOW"));
    note->SetMapList(NoteList());
    // Entry 60 of the note list is C3.
    note->SetPosition(60);
    x += 58;
    TVurxPoti* eq = AddKnob({x, 40}, QStringLiteral("EQ FREQ"));
    eq->SetMapList(QStringLiteral("Thru 32 40 50 63 80 100 125 160 200 250 315 400 Thru"));
    eq->SetPosLabelAdding(QStringLiteral("Hz"));
    // The list above has 14 entries, so the positions run from 0 to 13, with "Thru" at both ends.
    eq->SetMaximum(13);
    eq->SetPosition(0);

    // The sweep from fully left to fully right, and a disabled knob as the window shows one.
    x = 28;
    // Only the two ends carry a caption. Six knobs, 58 pixels apart, leave x at 376 for the
    // disabled one.
    for (int position : {0, 25, 51, 76, 102, 127}) {
        const QString caption = position == 0     ? QStringLiteral("FULLY LEFT")
                                : position == 127 ? QStringLiteral("FULLY RIGHT")
                                                  : QString();
        AddKnob({x, 118}, caption)->SetPosition(position);
        x += 58;
    }
    TVurxPoti* disabled = AddKnob({x, 118}, QStringLiteral("DISABLED"));
    // Both entries read "--", so the label shows no number.
    disabled->SetMapList(QStringLiteral("--,--"));
    disabled->SetPosition(0);
    disabled->setEnabled(false);
}

void GalleryWindow::AddSliders() {
    Sections.push_back({{450, 10, 150, 180}, QStringLiteral("FADERS")});
    const struct {
        const char* caption;
        int x, y, height, max, position;
        bool volume;
    } sliders[] = {
        {"VOL", 470, 36, 143, 127, 100, true},
        {"MAST", 506, 36, 143, 127, 127, true},
        {"WAVE", 544, 40, 38, 3, 1, false},
        {"PHASE", 576, 40, 29, 2, 2, false},
    };
    for (const auto& s : sliders) {
        auto* slider = new TVurxSlider(this);
        slider->SetVurxBitmap(s.volume ? &Holders.FaderThumb : &Holders.SwitchThumb);
        slider->SetTransparent(true);
        slider->setGeometry(s.x, s.y, 18, s.height);
        slider->SetMax(s.max);
        const int width = s.volume ? 18 : 11;
        const int thumb = s.volume ? 23 : 11;
        // The track follows the path of the thumb's centre, with 2 pixels to spare at each end.
        // For VOL the thumb is 23 high, so the centre travels from y 47 to 167 and the track
        // starts at 45 with a height of 124.
        Tracks.push_back({s.x + width / 2 - 2, s.y + thumb / 2 - 2, 4, s.height - thumb + 4});
        slider->SetPosVurxLabel(AddValueLabel({s.x + width / 2, s.y - 12}, 25));
        // The volume faders are set, labelled and reported by their reversed position, the two
        // switches by the plain one. The three places must agree, or the status would contradict
        // the label.
        slider->SetPosLabelReverse(s.volume);
        if (s.volume)
            slider->SetPositionReverse(s.position);
        else
            slider->SetPosition(s.position);
        const QString caption = QString::fromLatin1(s.caption);
        slider->setToolTip(caption);
        if (!s.volume)
            Captions.push_back({{s.x + width / 2, s.y + s.height + 8}, caption});
        slider->OnChange = [this, caption](TVurxSlider& sender) {
            ShowStatus(caption, QString::number(sender.PosLabelReverse() ? sender.PositionReverse()
                                                                         : sender.Position()));
        };
    }
    // The two volume faders share one caption, centred between their middles at x 479 and 515. The
    // spaces inside the text put each word under its fader.
    Captions.push_back({{497, 186}, QStringLiteral("VOL    MAST")});
}

void GalleryWindow::AddDisplays() {
    Sections.push_back({{610, 10, 170, 180}, QStringLiteral("DISPLAYS")});
    // Each display gets both glyph strips, and the colour then picks between them. The window is
    // the parent and owns the display, so callers may drop the returned pointer.
    auto addDisplay = [this](QPoint place, int lines, int columns, TLcdColors color,
                             const QStringList& text) {
        auto* display = new TVurxLCD(this);
        display->SetGlyphStrip(TLcdColors::lcBlue, &Holders.BlueGlyphs);
        display->SetGlyphStrip(TLcdColors::lcGreen, &Holders.GreenGlyphs);
        display->SetLCDColor(color);
        display->SetLineSpacing(4);
        display->SetBorderVert(1);
        display->SetLCDLines(lines);
        display->SetLCDColumns(columns);
        display->move(place);
        display->SetText(text);
        return display;
    };
    addDisplay({634, 30}, 2, 20, TLcdColors::lcGreen,
               {QStringLiteral("A001 Velvet Strings"), QStringLiteral("Pad  Layer 1 (All)")});
    addDisplay({634, 62}, 3, 20, TLcdColors::lcGreen,
               {QStringLiteral("Rev: Hall 2   40%"), QStringLiteral("Cho: Flanger  +12"),
                QStringLiteral("Var: Delay L,C,R 25\u00B0")});
    // Kept in a member because PickArpeggioType rewrites its first line later.
    Arpeggio = addDisplay({634, 105}, 2, 20, TLcdColors::lcGreen,
                          {QStringLiteral("Arp: Up"), QStringLiteral("Div: 1/16  120 bpm")});
    addDisplay({634, 137}, 2, 14, TLcdColors::lcBlue,
               {QStringLiteral("Bank 3 Pat 17"), QStringLiteral("Brass Section")});
    auto* off = addDisplay({726, 137}, 2, 7, TLcdColors::lcGreen, {QStringLiteral("off")});
    off->SetActive(false);
}

void GalleryWindow::AddToggleButtons() {
    Sections.push_back({{10, 200, 380, 124}, QStringLiteral("TOGGLE BUTTONS")});
    // Rows 1-5 are the layer-edit group, 15-17 the scenes; rows 31-32 live with the captions.
    auto groupOf = [](int row) {
        if (row >= 1 && row <= 5)
            return 1;
        if (row >= 15 && row <= 17)
            return 3;
        return 0;
    };
    int slot = 0;
    for (int row = 0; row <= 30; ++row, ++slot) {
        const QPoint place(26 + 40 * (slot % 9), 222 + 25 * (slot / 9));
        auto* button = new TVurxBtn(this);
        button->SetButtonMode(ButtonModes::bmToggle);
        button->SetButtonRows(ButtonFaces::CaptionRows);
        button->SetAktButtonRow(row);
        button->SetVurxBitmap(&Holders.ToggleFaces);
        button->SetGroupIndex(groupOf(row));
        // Buttons outside a group get a red lamp, grouped ones a green lamp.
        button->SetStateLed(AddLed(place + QPoint(6, -9), groupOf(row) == 0));
        button->move(place);
        const QString caption =
            QString::fromLatin1(ButtonFaces::ToggleCaptions[static_cast<std::size_t>(row)]);
        button->OnMouseUp = [this, caption](TVurxBtn& sender, Qt::MouseButton,
                                            Qt::KeyboardModifiers, int, int) {
            ShowStatus(caption, sender.Switched() ? QStringLiteral("on") : QStringLiteral("off"));
        };
        // Rows 1 and 15 switch on one button in each of the two groups; rows 0, 9 and 25 belong to
        // no group.
        if (row == 0 || row == 1 || row == 9 || row == 15 || row == 25)
            button->SetSwitched(true);
    }
}

void GalleryWindow::AddPushButtons() {
    Sections.push_back({{400, 200, 380, 124}, QStringLiteral("PUSH BUTTONS")});
    for (int row = 0; row < ButtonFaces::CaptionRows; ++row) {
        const QPoint place(416 + 40 * (row % 9), 218 + 25 * (row / 9));
        auto* button = new TVurxBtn(this);
        button->SetButtonRows(ButtonFaces::CaptionRows);
        button->SetAktButtonRow(row);
        button->SetVurxBitmap(&Holders.PushFaces);
        button->move(place);
        const QString caption =
            QString::fromLatin1(ButtonFaces::PushCaptions[static_cast<std::size_t>(row)]);
        // Found by its caption rather than its row, so renaming it in PushCaptions would leave no
        // button that opens the list.
        if (caption == u"TYPE") {
            button->OnMouseUp = [this](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers,
                                       int, int) { PickArpeggioType(sender); };
        } else {
            button->OnMouseUp = [this, caption](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers,
                                                int, int) {
                ShowStatus(caption, QStringLiteral("pressed"));
            };
        }
        // The hint painted below names the disabled button, so a change of this row needs a change
        // of that text.
        if (row == 14)
            button->setEnabled(false);
    }
    Captions.push_back({{590, 316}, QStringLiteral("TYPE OPENS THE LIST     PSTE IS DISABLED")});
}

// The popup answers with a number counted from 1, and anything below 1 means nothing was picked,
// so the old choice stays. A pick of 3 stores 3 and shows ArpeggioTypes[2], "Up Down". The stored
// number also marks the current entry when the list is opened again.
void GalleryWindow::PickArpeggioType(TVurxBtn&) {
    Popup.MenuItems = ArpeggioTypes;
    Popup.Selected = ArpeggioType;
    const QPoint at = QCursor::pos();
    const int picked = Popup.Popup(at.x(), at.y());
    if (picked < 1)
        return;
    ArpeggioType = picked;
    Arpeggio->SetLine(1, QStringLiteral("Arp: ") + ArpeggioTypes[picked - 1]);
    ShowStatus(QStringLiteral("Arpeggio type"), ArpeggioTypes[picked - 1]);
}

void GalleryWindow::AddKeyboard() {
    Sections.push_back({{10, 334, 540, 84}, QStringLiteral("KEYBOARD")});
    Keyboard = new TVurxKeybd(this);
    Keyboard->SetOctaves(8);
    Keyboard->SetLowestOctave(0);
    Keyboard->move(24, 352);
    // A velocity of 0 stands for the release. Key 60 at velocity 100 shows "Note C3" over "On  vel
    // 100".
    Keyboard->OnKeyClick = [this](TVurxKeybd&, int key, int velocity) {
        ShowStatus(QStringLiteral("Note ") + NoteName(key),
                   velocity > 0 ? QStringLiteral("On  vel %1").arg(velocity)
                                : QStringLiteral("Off"));
    };

    Sections.push_back({{560, 334, 220, 84}, QStringLiteral("STATUS")});
    Status = new TVurxLCD(this);
    Status->SetGlyphStrip(TLcdColors::lcGreen, &Holders.GreenGlyphs);
    Status->SetLCDColor(TLcdColors::lcGreen);
    Status->SetLineSpacing(4);
    Status->SetBorderVert(1);
    Status->move(580, 352);
    const struct {
        const char* text;
        int x;
    } links[] = {{"Readme", 580}, {"Orvanto on the web", 630}};
    for (const auto& link : links) {
        auto* label = new TVurxFlashLabel(this);
        label->setText(QString::fromLatin1(link.text));
        label->SetTransparent(true);
        label->SetFontColor(QColor(Palette::Caption));
        label->move(link.x, 390);
        label->adjustSize();
        // A click only shows the label's text in the status display; no link is opened.
        label->OnClick = [this](TVurxFlashLabel& sender) {
            ShowStatus(QStringLiteral("Link"), sender.text());
        };
    }
}

void GalleryWindow::AddCaptionStrips() {
    Sections.push_back({{10, 428, 770, 90}, QStringLiteral("CAPTION STRIPS")});
    VariationCaptions = new TVurxImg(this);
    VariationCaptions->SetImageRows(CaptionStrips::VariationBands);
    VariationCaptions->SetTransparent(true);
    VariationCaptions->move(24, 446);
    for (int column = 0; column < CaptionStrips::VariationColumns; ++column) {
        // 24 is the strip's left edge, so each knob sits under its column of the painted captions.
        // Moving the strip means changing this number too. The 12 subtracted below is the half
        // width that AddKnob adds again for its labels.
        const int centre = 24 + CaptionStrips::FirstKnobCentre + CaptionStrips::KnobPitch * column;
        AddKnob({centre - 12, 476}, QString())->SetPosition(20 * column + 14);
    }
    TVurxPoti* type = AddKnob({250, 470}, QStringLiteral("VARI TYPE"));
    // Positions run from 0 to one less than the number of bands, so a position is directly the row
    // to show.
    type->SetMaximum(CaptionStrips::VariationBands - 1);
    type->SetPosition(6);
    // Set by hand to match the knob's position, because the handler that links the two is
    // installed only afterwards.
    VariationCaptions->SetActRow(6);
    // Replaces the handler AddKnob installed, so the status names the band instead of the knob's
    // caption.
    type->OnChange = [this](TVurxPoti& sender) {
        VariationCaptions->SetActRow(sender.Position());
        ShowStatus(QStringLiteral("Variation band"), sender.ValueText());
    };

    OscillatorCaptions = new TVurxImg(this);
    OscillatorCaptions->SetImageRows(CaptionStrips::OscillatorBands);
    OscillatorCaptions->SetTransparent(true);
    OscillatorCaptions->move(320, 446);
    // The centres fall at x 341, 370, 399 and 428, and the positions step from 30 to 105.
    for (int column = 0; column < 4; ++column)
        AddKnob({320 + 21 + 29 * column - 12, 476}, QString())->SetPosition(30 + 25 * column);

    // NOTE and VEL switch the oscillator captions, as a group of two.
    const struct {
        int row;
        int band;
        int x;
    } modes[] = {{32, 0, 480}, {31, 1, 520}};
    for (const auto& mode : modes) {
        auto* button = new TVurxBtn(this);
        button->SetButtonMode(ButtonModes::bmToggle);
        button->SetButtonRows(ButtonFaces::CaptionRows);
        button->SetAktButtonRow(mode.row);
        button->SetVurxBitmap(&Holders.ToggleFaces);
        // Differs from groups 1 and 3 of the toggle section, so switching here does not mix with
        // those buttons.
        button->SetGroupIndex(5);
        button->SetStateLed(AddLed({mode.x + 6, 462}, false));
        button->move(mode.x, 471);
        // The band is copied into the handler, because mode ends with each turn of the loop.
        button->OnMouseUp = [this, band = mode.band](TVurxBtn&, Qt::MouseButton,
                                                     Qt::KeyboardModifiers, int,
                                                     int) { OscillatorCaptions->SetActRow(band); };
        if (mode.band == 0)
            button->SetSwitched(true);
    }
}

// Replaces both lines at once. Status must exist, so this may be called only after AddKeyboard.
void GalleryWindow::ShowStatus(const QString& line1, const QString& line2) {
    Status->SetText({line1, line2});
}

// Draws what lies beneath the controls: the panel, the section frames with their titles, the fader
// tracks and the captions. Qt paints the child widgets afterwards, on top of it.
void GalleryWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Palette::Panel));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const Section& section : Sections) {
        painter.setPen(QColor(Palette::Rule));
        // An outline one pixel wide reaches one pixel beyond the rectangle's size, so it is shrunk
        // to stay inside the frame.
        painter.drawRect(section.frame.adjusted(0, 0, -1, -1));
        const QRect title(section.frame.left() + 8, section.frame.top() - 5,
                          metrics.horizontalAdvance(section.title) + 8, 10);
        // The title straddles the frame's top edge; filling its box with the panel colour first
        // breaks the line behind the text.
        painter.fillRect(title, QColor(Palette::Panel));
        painter.setPen(QColor(Palette::Caption));
        painter.drawText(title, Qt::AlignCenter, section.title);
    }
    for (const QRect& track : Tracks) {
        painter.setPen(QColor(Palette::PanelShadow));
        // This brush stays set, so the section frames have to be drawn before the tracks: drawn
        // later, they would be filled with it.
        painter.setBrush(QColor(Palette::PanelDeep));
        painter.drawRect(track.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(Palette::Rule));
        // Only tall tracks get a scale: the volume faders' 124 pixels bring 11 ticks, while the 31
        // of WAVE bring none.
        const int ticks = track.height() > 60 ? 11 : 0;
        for (int tick = 0; tick < ticks; ++tick) {
            // Spreads the ticks evenly from end to end: with the top at 45 and a height of 124
            // they run from y 47 to 166.
            const int y = track.top() + 2 + (track.height() - 5) * tick / (ticks - 1);
            painter.drawLine(track.left() - 9, y, track.left() - 5, y);
        }
    }
    font.setPixelSize(7);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(Palette::Caption));
    // The box is far wider than the text, so centring in it places each caption around its point
    // without measuring.
    for (const Caption& caption : Captions)
        painter.drawText(QRect(caption.centre.x() - 150, caption.centre.y() - 5, 300, 10),
                         Qt::AlignCenter, caption.text);
}

} // namespace sonvirelle
