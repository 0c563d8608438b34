#pragma once

// The editor window's three pages as data, like a form file: every control with its place, button
// face, hint, range, start value, label rule, radio group and Tag. The window builds its widgets
// from this table and wires the handlers by name. No Qt here, so the layout can be checked
// without a display.

#include "ValueTables.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sonvirelle {

enum class ControlKind {
    Knob,         // TVurxPoti
    ToggleButton, // TVurxBtn, bmToggle, faces from the toggle grid, always with an LED
    PushButton,   // TVurxBtn, bmNormal, faces from the push-button grid
    Led,          // TVurxLed
    ValueLabel,   // TVurxLabel written by its knob or fader
    Slider,       // TVurxSlider used as a volume fader
    Switch,       // TVurxSlider used as a small multi-position switch
    Lcd,          // TVurxLCD
    ImageStrip,   // TVurxImg
    Keyboard,     // TVurxKeybd
    ListView,     // a bank list
    NameLabel,    // TVurxLabel showing a bank's file name
};

// The performance page is the window itself; the other two are panels laid over it.
enum class EditorPage { Performance, Bank, Preferences };

// The parts of the window that each own their controls' handlers.
enum class PageArea {
    Window, // page switching, help, about, exit, the on-screen keyboard
    Common,
    ArpeggioAndAssign,
    Effects,
    Layer, // the edit layer's controls and the layer operations
    MixStrip,
    Bank,
    Preferences,
};

// Pixels, x to the right and y downwards; right and bottom are exclusive.
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Overlaps(const LayoutRect& other) const;
    bool Inside(const LayoutRect& outer) const;
    bool operator==(const LayoutRect&) const = default;
};

// A knob's value text: the knob's five label properties and the value table given as its MapList.
struct LabelRule {
    int offset = 0;                // PosLabelOffset
    double divisor = 1.0;          // PosLabelDivisor
    int digits = 1;                // PosLabelDigits
    bool positiveSign = false;     // PosLabelPositiveSign
    std::string_view adding = {};  // PosLabelAdding
    std::string_view mapList = {}; // name of a value table ("NoteNames"); empty for a number

    bool operator==(const LabelRule&) const = default;
};

struct ControlLayout {
    std::string name;
    ControlKind kind = ControlKind::Knob;
    EditorPage page = EditorPage::Performance;
    PageArea area = PageArea::Window;
    LayoutRect place; // relative to the page

    // Buttons: the caption and its row in the button's face grid (AktButtonRow); -1 otherwise.
    std::string_view caption;
    int captionRow = -1;

    std::string hint; // empty: the control shows none

    // Knobs, sliders and switches: the range and the value they start with as their handler
    // reads it (the reverse position where `reverse` is set). Toggle buttons: start 1 = on.
    // Keyboard: the lowest and highest note shown. Image strip: the band shown.
    int minimum = 0;
    int maximum = 0;
    int start = 0;
    bool reverse = false; // sliders and switches read and label Max - Position

    LabelRule label;     // knobs
    int radioGroup = 0;  // GroupIndex of toggle buttons; 0 = independent
    int tag = 0;         // the layer of mix-strip controls, else the number the handler needs
    bool enabled = true; // at start

    int textLines = 0;   // LCD
    int textColumns = 0; // LCD
    int pictureRows = 0; // image strip

    std::string led;        // toggle buttons: their StateLed
    std::string valueLabel; // knobs and faders: their PosVurxLabel
    std::string owner;      // LEDs and value labels: the control they show
};

struct PageFrame {
    EditorPage page;
    std::string_view panel;      // empty for the window itself
    std::string_view background; // the page's background picture
    LayoutRect place;            // relative to the performance page
};

class PageLayout {
public:
    // The editor window's layout, built once.
    static const PageLayout& Editor();

    // Every control in table order; a control's LED or value label follows it.
    const std::vector<ControlLayout>& All() const { return Controls; }
    const ControlLayout* Find(std::string_view name) const;
    std::vector<const ControlLayout*> OnPage(EditorPage page) const;

    static const PageFrame& Frame(EditorPage page);
    // The row of a caption in the toggle or push-button face grid; -1 when the grid has none.
    static int CaptionRow(ControlKind buttonKind, std::string_view caption);
    // The value table a label rule names; nullptr for a numeric rule or an unknown name.
    static const ValueTable* MapTable(const LabelRule& rule);

private:
    PageLayout();
    void Add(ControlLayout control);

    std::vector<ControlLayout> Controls;
    std::map<std::string, std::size_t, std::less<>> ByName;
};

} // namespace sonvirelle
