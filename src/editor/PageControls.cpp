/*
 * Creates the editor's widgets from the layout table and keeps them with their layout entries, so
 * that later passes over the list can zoom, name, hint or repaint them. Build comes first: it
 * makes, configures and links each widget in table order, then sets the tab order, watches the
 * panels and loads the pictures. Many controls share picture holders by address, while LEDs, image
 * strips and the keyboard are handed theirs one by one. RefreshPictures serves both kinds, at the
 * end of Build and after each zoom.
 */
#include "PageControls.h"

#include "BankListView.h"
#include "ButtonFaces.h"
#include "CaptionStrips.h"
#include "ControlAccess.h"
#include "PageArt.h"
#include "SkinPalette.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sonvirelle {

namespace {

// The displays' cells (5 x 7 glyphs one pixel apart) inside the sizes the layout gives them.
constexpr int LcdBorderHoriz = 0;
constexpr int LcdBorderVert = 1;
constexpr int LcdLineSpacing = 4;

constexpr int KeysPerOctave = 12;

// The bank lists' text at 100 %.
constexpr int ListFontPixels = 9;

QRect ToRect(const LayoutRect& place) {
    return {place.x, place.y, place.width, place.height};
}

// The length is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Radio-grouped buttons light green like a selector; the others red like a switch.
LampColor LampOf(const ControlLayout& button) {
    return button.radioGroup != 0 ? LampColor::Green : LampColor::Red;
}

} // namespace

PageControls::PageControls(Skin& skin) : Artwork(skin) {}

// An entry that names an owner must come after that owner in the table, since LinkToOwner finds
// just the widgets made so far; with the order reversed the link would be silently left out. The
// widget is recorded before it is configured and linked.
void PageControls::Build(const Pages& pages, qreal devicePixelRatio) {
    for (const ControlLayout& layout : PageLayout::Editor().All()) {
        QWidget* page = pages[static_cast<std::size_t>(layout.page)];
        QWidget* widget = Create(layout, page);
        widget->setObjectName(QString::fromStdString(layout.name));
        // The index is taken before the push, so it is the place the widget is about to get.
        // emplace keeps the first entry if a name occurs twice.
        ByName.emplace(layout.name, Widgets.size());
        Widgets.push_back({&layout, widget});
        Configure(layout, widget);
        LinkToOwner(layout, widget);
        MakeAccessible(layout, widget);
    }
    OrderTabStops();
    FollowPanels(pages);
    // Comes last because Configure has only handed out the holders' addresses; this fills them for
    // the widgets made above.
    RefreshPictures(devicePixelRatio);
}

namespace {

// Calls back when a panel is shown or hidden.
class PanelWatcher : public QObject {
public:
    explicit PanelWatcher(std::function<void()> onChange) : OnChange(std::move(onChange)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            OnChange();
        }
        // False lets the event go on to the panel, which still has to handle its own showing and
        // hiding.
        return false;
    }

private:
    std::function<void()> OnChange;
};

} // namespace

// One watcher serves both panels. The lambda takes its own copy of pages because it runs long
// after this call has returned.
void PageControls::FollowPanels(const Pages& pages) {
    PanelShowWatcher =
        std::make_unique<PanelWatcher>([this, pages] { CoverPerformancePage(pages); });
    for (const EditorPage page : {EditorPage::Bank, EditorPage::Preferences}) {
        pages[static_cast<std::size_t>(page)]->installEventFilter(PanelShowWatcher.get());
    }
}

// Takes performance-page controls that lie under an open panel out of the keyboard's reach, so
// that Tab does not stop on something the user cannot see. It works everything out anew from the
// panels' present state, so either panel may open or close in any order.
void PageControls::CoverPerformancePage(const Pages& pages) {
    std::vector<LayoutRect> covers;
    for (const EditorPage page : {EditorPage::Bank, EditorPage::Preferences}) {
        // isHidden asks for the panel's own flag, so an open panel counts even while its window is
        // not on screen.
        if (!pages[static_cast<std::size_t>(page)]->isHidden()) {
            covers.push_back(PageLayout::Frame(page).place);
        }
    }
    for (const Placed& placed : Widgets) {
        const ControlLayout& layout = *placed.Layout;
        // Controls that take no keyboard must be passed over: the last line of the loop would
        // otherwise give them a focus that MakeAccessible took away.
        if (placed.Widget == nullptr || layout.page != EditorPage::Performance ||
            !ControlAccess::TakesKeyboard(layout)) {
            continue;
        }
        // Both rectangles are layout places at 100 %, so the zoom has no part in the test.
        // Touching one open panel is enough to count as covered.
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const LayoutRect& c) {
            return layout.place.Overlaps(c);
        });
        placed.Widget->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void PageControls::MakeAccessible(const ControlLayout& layout, QWidget* widget) {
    // Names start out for layer 1; NameEditLayer replaces those that follow the edit layer when
    // another is chosen.
    widget->setAccessibleName(QString::fromStdString(ControlAccess::Name(layout, 1)));
    widget->setAccessibleDescription(QString::fromStdString(layout.hint));
    if (auto* graphic = qobject_cast<TVurxGraphicControl*>(widget)) {
        graphic->SetFocusMarkColor(QColor(Palette::KeyCaptionExit));
    } else if (auto* list = qobject_cast<BankListView*>(widget)) {
        list->SetFocusMarkColor(QColor(Palette::KeyCaptionExit));
    }
    if (!ControlAccess::TakesKeyboard(layout)) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
}

// Chains the widgets in reading order, page after page. previous is not reset between pages, so
// the last control of one leads to the first of the next.
void PageControls::OrderTabStops() {
    QWidget* previous = nullptr;
    for (const EditorPage page :
         {EditorPage::Performance, EditorPage::Bank, EditorPage::Preferences}) {
        std::vector<LayoutRect> sections;
        for (const QRect& section : PageSections(page)) {
            sections.push_back({section.x(), section.y(), section.width(), section.height()});
        }
        for (const ControlLayout* layout : ControlAccess::ReadingOrder(page, sections)) {
            QWidget* widget = Find(layout->name);
            if (previous != nullptr && widget != nullptr) {
                QWidget::setTabOrder(previous, widget);
            }
            // A name without a widget keeps the old link end: with A, a missing B and C, the order
            // becomes A, then C.
            previous = widget != nullptr ? widget : previous;
        }
    }
}

// Renames just the controls whose meaning changes with the edit layer; the others keep the name
// they got in Build.
void PageControls::NameEditLayer(int layer) {
    for (const Placed& placed : Widgets) {
        if (placed.Widget != nullptr && ControlAccess::FollowsEditLayer(*placed.Layout)) {
            placed.Widget->setAccessibleName(
                QString::fromStdString(ControlAccess::Name(*placed.Layout, layer)));
        }
    }
}

// The page becomes the Qt parent and so deletes the widget. Configure, LinkToOwner and
// SetPicturesOf cast without a check by the kind, so a kind given another class here has to be
// changed there too.
QWidget* PageControls::Create(const ControlLayout& layout, QWidget* page) {
    switch (layout.kind) {
    case ControlKind::Knob:
        return new TVurxPoti(page);
    case ControlKind::ToggleButton:
    case ControlKind::PushButton:
        return new TVurxBtn(page);
    case ControlKind::Led:
        return new TVurxLed(page);
    case ControlKind::ValueLabel:
    case ControlKind::NameLabel:
        return new TVurxLabel(page);
    case ControlKind::Slider:
    case ControlKind::Switch:
        return new TVurxSlider(page);
    case ControlKind::Lcd:
        return new TVurxLCD(page);
    case ControlKind::ImageStrip:
        return new TVurxImg(page);
    case ControlKind::Keyboard:
        return new TVurxKeybd(page);
    case ControlKind::ListView:
        return new BankListView(page);
    }
    throw std::logic_error("unknown control kind of " + layout.name);
}

// Sets the layout's values at 100 %; SetZoom later works out places and list fonts again from the
// same table.
void PageControls::Configure(const ControlLayout& layout, QWidget* widget) {
    widget->setGeometry(ToRect(layout.place));
    widget->setEnabled(layout.enabled);
    // Tags exist on the graphic controls; a bank list fails the cast and gets none.
    if (auto* graphic = qobject_cast<TVurxGraphicControl*>(widget)) {
        graphic->SetTag(layout.tag);
    }
    switch (layout.kind) {
    case ControlKind::Knob: {
        auto& knob = static_cast<TVurxPoti&>(*widget);
        knob.BeginUpdate();
        // The knob is given the holder's address, not a picture, so loading the holder anew
        // reaches every knob. The holders must therefore stay where they are while the widgets use
        // them.
        knob.SetVurxBitmap(&Holders.KnobStrip);
        knob.SetTransparent(true);
        knob.SetMaximum(layout.maximum);
        knob.SetMinimum(layout.minimum);
        knob.SetPosLabelOffset(layout.label.offset);
        knob.SetPosLabelDivisor(layout.label.divisor);
        knob.SetPosLabelDigits(layout.label.digits);
        knob.SetPosLabelPositiveSign(layout.label.positiveSign);
        knob.SetPosLabelAdding(Text(layout.label.adding));
        // The start position goes in after the range and the label format that belong to it, all
        // inside one update.
        knob.SetPosition(layout.start);
        knob.EndUpdate();
        break;
    }
    case ControlKind::ToggleButton:
    case ControlKind::PushButton: {
        auto& button = static_cast<TVurxBtn&>(*widget);
        const bool toggle = layout.kind == ControlKind::ToggleButton;
        button.SetButtonMode(toggle ? ButtonModes::bmToggle : ButtonModes::bmNormal);
        button.SetButtonRows(ButtonFaces::CaptionRows);
        button.SetAktButtonRow(layout.captionRow);
        button.SetVurxBitmap(toggle ? &Holders.ToggleFaces : &Holders.PushFaces);
        button.SetGroupIndex(layout.radioGroup);
        // A push button starts switched off even if its layout start is 1.
        button.SetSwitched(toggle && layout.start == 1);
        break;
    }
    case ControlKind::ValueLabel:
    case ControlKind::NameLabel:
        static_cast<TVurxLabel&>(*widget).SetVurxBitmap(&Holders.FontPicture);
        break;
    case ControlKind::Slider:
    case ControlKind::Switch: {
        auto& slider = static_cast<TVurxSlider&>(*widget);
        slider.SetVurxBitmap(layout.kind == ControlKind::Slider ? &Holders.FaderThumb
                                                                : &Holders.SwitchThumb);
        slider.SetTransparent(true);
        slider.SetMin(layout.minimum);
        slider.SetMax(layout.maximum);
        slider.SetPosLabelReverse(layout.reverse);
        // With reverse set, the layout's start value counts from the other end of the travel and
        // goes in through the matching setter.
        if (layout.reverse) {
            slider.SetPositionReverse(layout.start);
        } else {
            slider.SetPosition(layout.start);
        }
        break;
    }
    case ControlKind::Lcd: {
        auto& display = static_cast<TVurxLCD&>(*widget);
        display.SetGlyphStrip(TLcdColors::lcBlue, &Holders.BlueGlyphs);
        display.SetGlyphStrip(TLcdColors::lcGreen, &Holders.GreenGlyphs);
        display.SetLCDColor(TLcdColors::lcGreen);
        display.SetBorderHoriz(LcdBorderHoriz);
        display.SetBorderVert(LcdBorderVert);
        display.SetLineSpacing(LcdLineSpacing);
        display.SetLCDLines(layout.textLines);
        display.SetLCDColumns(layout.textColumns);
        break;
    }
    case ControlKind::ImageStrip: {
        auto& strip = static_cast<TVurxImg&>(*widget);
        strip.SetImageRows(layout.pictureRows);
        strip.SetTransparent(true);
        strip.SetActRow(layout.start);
        break;
    }
    case ControlKind::Keyboard: {
        auto& keyboard = static_cast<TVurxKeybd&>(*widget);
        // Both limits are whole octaves in semitones: 0 to 96 gives lowest octave 0 and 8 octaves.
        // Integer division would drop a part octave.
        keyboard.SetLowestOctave(layout.minimum / KeysPerOctave);
        keyboard.SetOctaves((layout.maximum - layout.minimum) / KeysPerOctave);
        break;
    }
    case ControlKind::ListView: {
        auto& list = static_cast<QTreeWidget&>(*widget);
        list.setHeaderHidden(true);
        list.setRootIsDecorated(false);
        // Several rows for the transfers of some slots; a click still selects one.
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.setSelectionBehavior(QAbstractItemView::SelectRows);
        list.setEditTriggers(QAbstractItemView::NoEditTriggers);
        list.setFrameShape(QFrame::NoFrame);
        list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont font = list.font();
        font.setPixelSize(ListFontPixels);
        list.setFont(font);
        QPalette colours = list.palette();
        colours.setColor(QPalette::Base, QColor(Palette::BankList));
        colours.setColor(QPalette::Text, Qt::black);
        list.setPalette(colours);
        break;
    }
    // An LED has nothing to set here; its picture depends on its owner and comes in SetPicturesOf.
    case ControlKind::Led:
        break;
    }
}

// Ties an LED to its button, or a value label to its knob or slider. The owner's class decides
// which cast is made, so the table must name a button as owner for LEDs and a knob or slider for
// labels. An owner not found fails all three casts and leaves the widget on its own.
void PageControls::LinkToOwner(const ControlLayout& layout, QWidget* widget) {
    if (layout.owner.empty()) {
        return;
    }
    QWidget* owner = Find(layout.owner);
    if (auto* button = qobject_cast<TVurxBtn*>(owner)) {
        // The button got its state in Configure, before it had an LED. The state is read first and
        // set again once the LED is attached.
        const bool switched = button->Switched();
        button->SetStateLed(static_cast<TVurxLed*>(widget));
        button->SetSwitched(switched);
    } else if (auto* knob = qobject_cast<TVurxPoti*>(owner)) {
        knob->SetPosVurxLabel(static_cast<TVurxLabel*>(widget));
    } else if (auto* slider = qobject_cast<TVurxSlider*>(owner)) {
        slider->SetPosVurxLabel(static_cast<TVurxLabel*>(widget));
    }
}

// Stores the zoom first, as RefreshPictures multiplies by it. Places come from the layout table
// and not from the present geometry, so rounding does not add up over repeated zooms.
void PageControls::SetZoom(qreal zoom, qreal devicePixelRatio) {
    ZoomValue = zoom;
    for (const Placed& placed : Widgets) {
        if (placed.Widget == nullptr) {
            continue;
        }
        const QRect place = ToRect(placed.Layout->place);
        if (auto* graphic = qobject_cast<TVurxGraphicControl*>(placed.Widget)) {
            graphic->Place(place, zoom);
        } else {
            placed.Widget->setGeometry(TVurxGraphicControl::Zoomed(place, zoom));
        }
        if (placed.Layout->kind == ControlKind::ListView) {
            QFont font = placed.Widget->font();
            // Font pixels are whole numbers: 9 at a zoom of 1.5 is 13.5, which rounds to 14.
            font.setPixelSize(static_cast<int>(std::lround(ListFontPixels * zoom)));
            placed.Widget->setFont(font);
        }
    }
    RefreshPictures(devicePixelRatio);
}

void PageControls::RefreshPictures(qreal devicePixelRatio) {
    // Pictures are asked for in screen pixels per layout pixel: a device ratio of 2 at a zoom of
    // 1.5 asks for 3.
    const SkinPictures& pictures = Artwork.pictures(devicePixelRatio * ZoomValue);
    Holders.Load(pictures);
    for (const Placed& placed : Widgets) {
        if (placed.Widget != nullptr) {
            SetPicturesOf(*placed.Layout, placed.Widget, pictures);
        }
    }
}

// The controls that copy their pictures rather than share a holder.
void PageControls::SetPicturesOf(const ControlLayout& layout, QWidget* widget,
                                 const SkinPictures& pictures) {
    switch (layout.kind) {
    case ControlKind::Led: {
        // The LED's colour comes from its owner's layout entry: green for a button in a radio
        // group, red for another, and red too when there is no owner.
        const ControlLayout* owner = PageLayout::Editor().Find(layout.owner);
        const LampColor color = owner != nullptr ? LampOf(*owner) : LampColor::Red;
        static_cast<TVurxLed&>(*widget).SetBitmap(pictures.led(color).pixmap);
        break;
    }
    case ControlKind::ImageStrip:
        // The row count tells the two caption strips apart: the number of variation bands picks
        // the variation captions, another count the oscillator captions.
        static_cast<TVurxImg&>(*widget).SetBitmap(layout.pictureRows ==
                                                          CaptionStrips::VariationBands
                                                      ? pictures.variationCaptions.pixmap
                                                      : pictures.oscillatorCaptions.pixmap);
        break;
    case ControlKind::Keyboard: {
        auto& keyboard = static_cast<TVurxKeybd&>(*widget);
        keyboard.SetKeysUpBitmap(pictures.keysUp.pixmap);
        keyboard.SetKeysDownBitmap(pictures.keysDown.pixmap);
        break;
    }
    default:
        break;
    }
}

void PageControls::ShowHints(bool show) {
    for (const Placed& placed : Widgets) {
        if (placed.Widget != nullptr) {
            // An empty tip removes the one set before, so the same loop turns hints on and off.
            placed.Widget->setToolTip(show ? QString::fromStdString(placed.Layout->hint)
                                           : QString());
        }
    }
}

// An unknown name gives null and does not throw; LinkToOwner and OrderTabStops rely on that.
QWidget* PageControls::Find(std::string_view name) const {
    const auto found = ByName.find(name);
    return found == ByName.end() ? nullptr : Widgets[found->second].Widget.data();
}

} // namespace sonvirelle
