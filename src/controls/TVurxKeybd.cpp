/*
 * Draws a piano from two pictures and turns pointer and keyboard input into note events. Mouse
 * handlers pass the position through HandlePointer and NoteAt, while Space plays the key at
 * Cursor; both paths end in Press and Release. Those two keep the single sounding note in Current
 * and report it through OnKeyClick. Down is separate from Current: it holds the drawn state of
 * each note and can also be set from outside by SetKeyDown.
 */
#include "TVurxKeybd.h"

#include "PictureCells.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sonvirelle {

namespace {

// An octave is seven white keys of 9 pixels; above UpperHeight the black keys share the width with
// them.
constexpr int OctaveWidth = 63;
constexpr int WhiteKeyWidth = 9;
constexpr int UpperHeight = 32;

struct KeyShape {
    int UpperLeft;
    int UpperWidth;
    int LowerLeft; // -1: a black key, which has no lower part
};

// Indexed by the note within the octave, starting at C. The upper parts meet without gaps (0+5=5,
// 5+5=10, up to 57+6=63), and the lower parts of the white keys start at multiples of 9.
constexpr std::array<KeyShape, 12> KeyShapes{{{0, 5, 0},
                                              {5, 5, -1},
                                              {10, 6, 9},
                                              {16, 5, -1},
                                              {21, 6, 18},
                                              {27, 5, 27},
                                              {32, 5, -1},
                                              {37, 5, 36},
                                              {42, 5, -1},
                                              {47, 5, 45},
                                              {52, 5, -1},
                                              {57, 6, 54}}};

constexpr std::array<int, 7> WhiteKeyNotes{0, 2, 4, 5, 7, 9, 11};

} // namespace

TVurxKeybd::TVurxKeybd(QWidget* parent) : TVurxGraphicControl(parent) {
    setFocusPolicy(Qt::StrongFocus);
    Refit();
}

void TVurxKeybd::SetKeysUpBitmap(const QPixmap& picture) {
    KeysUp = picture;
    HolderChanged();
}

void TVurxKeybd::SetKeysDownBitmap(const QPixmap& picture) {
    KeysDown = picture;
    HolderChanged();
}

void TVurxKeybd::SetOctaves(int octaves) {
    OctaveCount = std::clamp(octaves, 1, 10);
    HolderChanged();
}

void TVurxKeybd::SetLowestOctave(int octave) {
    Lowest = octave;
    update();
}

bool TVurxKeybd::KeyDown(int note) const {
    // Notes outside the array read as not pressed, so DrawKey may ask for any note in the shown
    // range.
    return note >= 0 && note <= HighestNote && Down[static_cast<std::size_t>(note)];
}

QSize TVurxKeybd::FittedSize(QSize) const {
    if (KeysUp.isNull() || KeysDown.isNull())
        return {OctaveWidth * OctaveCount + WhiteKeyWidth, 50};
    const QSize size = LogicalSize(KeysUp);
    // The picture is eight white keys wide, so seven eighths of it is one octave without the
    // closing key: 72 / 8 * 7 = 63, and five octaves give 63 * 5 + 9 = 324.
    return {size.width() / 8 * 7 * OctaveCount + WhiteKeyWidth, size.height()};
}

int TVurxKeybd::NoteAt(QPoint point) const {
    const int x = point.x();
    if (x <= 0 || x >= LayoutRect().width())
        return -1;
    int note = 0;
    if (point.y() >= UpperHeight) {
        // Only white keys reach this low. With x = 100, 100 % 63 = 37 falls on white key 4, which
        // is note 7, and 100 / 63 = 1 adds an octave: 19 before the lowest octave is added.
        note = WhiteKeyNotes[static_cast<std::size_t>((x % OctaveWidth) / WhiteKeyWidth)] +
               12 * (x / OctaveWidth);
    } else {
        // The upper part is split into equal slots, one per note; halves round to the even slot.
        const double slot = static_cast<double>(LayoutRect().width()) / (12 * OctaveCount + 1);
        // Five octaves make 61 slots in 324 pixels, about 5.31 each, so x = 100 gives 18.8 and
        // rounds to 19.
        note = static_cast<int>(std::nearbyint(x / slot));
    }
    // Rounding can go one past the closing key: x = 323 gives slot 61, which is cut back to 60
    // above the first note.
    return std::min(note + 12 * Lowest, 12 * (Lowest + OctaveCount));
}

void TVurxKeybd::HandlePointer(QPoint point) {
    const int note = NoteAt(point);
    // Leaving the keys ends the note but not the drag, so coming back presses again.
    if (note < 0) {
        if (Current != -1)
            Release();
        return;
    }
    if (Dragging) {
        if (note != Current) {
            if (Current != -1)
                Release();
            Press(note);
        }
    } else if (Current == -1) {
        Press(note);
    } else {
        // A button press while a note already sounds, for example one held by Space, ends that
        // note instead of starting a second.
        Release();
    }
}

void TVurxKeybd::SetKeyDown(int note, bool down) {
    if (note < 0 || note > HighestNote)
        return;
    Down[static_cast<std::size_t>(note)] = down;
    update();
}

void TVurxKeybd::Press(int note) {
    // Set before the handler runs, so CurrentKey() already names this note inside OnKeyClick.
    Current = note;
    SetKeyDown(note, true);
    if (OnKeyClick)
        OnKeyClick(*this, note, 127);
}

void TVurxKeybd::Release() {
    const int note = Current;
    SetKeyDown(note, false);
    // Cleared before the handler runs, which is why the note was copied first.
    Current = -1;
    if (OnKeyClick)
        OnKeyClick(*this, note, 0);
}

void TVurxKeybd::DrawKey(QPainter& painter, int note) const {
    const QPixmap& picture = KeyDown(note) ? KeysDown : KeysUp;
    const int shown = note - 12 * Lowest;
    const int octave = shown / 12;
    const int origin = OctaveWidth * octave;
    const int height = LogicalSize(picture).height();
    // The closing key belongs to no full octave; it is cut from the picture just past its seven
    // white keys.
    if (octave == OctaveCount) {
        DrawCell(painter, {origin, 0}, picture, QRect(OctaveWidth, 0, WhiteKeyWidth, height));
        return;
    }
    const KeyShape& shape = KeyShapes[static_cast<std::size_t>(shown % 12)];
    DrawCell(painter, {origin + shape.UpperLeft, 0}, picture,
             QRect(shape.UpperLeft, 0, shape.UpperWidth, UpperHeight));
    if (shape.LowerLeft >= 0)
        DrawCell(painter, {origin + shape.LowerLeft, UpperHeight}, picture,
                 QRect(shape.LowerLeft, UpperHeight, WhiteKeyWidth, height - UpperHeight));
}

void TVurxKeybd::paintEvent(QPaintEvent*) {
    if (KeysUp.isNull() || KeysDown.isNull()) {
        DrawPlainRectangle();
        return;
    }
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    for (int note = 12 * Lowest; note <= 12 * (Lowest + OctaveCount); ++note)
        DrawKey(painter, note);
    DrawKeyCursor(painter);
    DrawFocusMark(painter);
}

void TVurxKeybd::DrawKeyCursor(QPainter& painter) const {
    // The range check also covers the initial -1 and a cursor left outside after the octaves
    // changed.
    if (!hasFocus() || Cursor < FirstNote() || Cursor > LastNote())
        return;
    const int shown = Cursor - FirstNote();
    const int origin = OctaveWidth * (shown / 12);
    const KeyShape& shape =
        shown / 12 == OctaveCount ? KeyShapes[0] : KeyShapes[static_cast<std::size_t>(shown % 12)];
    // A bar near the bottom of the key's own part: the lower part of a white key, a black key's.
    const bool white = shape.LowerLeft >= 0;
    // The bar is inset by 2 pixels on a white key, leaving 5 of 9, and by 1 on a black key,
    // leaving 3 of 5.
    const int left = origin + (white ? shape.LowerLeft + 2 : shape.UpperLeft + 1);
    const int bottom = white ? LayoutRect().height() - 3 : UpperHeight - 3;
    painter.fillRect(QRect(left, bottom - 2, white ? WhiteKeyWidth - 4 : shape.UpperWidth - 2, 2),
                     FocusMarkColor());
}

void TVurxKeybd::keyPressEvent(QKeyEvent* event) {
    int target = Cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        target = Cursor - 1;
        break;
    case Qt::Key_Right:
        target = Cursor + 1;
        break;
    case Qt::Key_Home:
        target = FirstNote();
        break;
    case Qt::Key_End:
        target = LastNote();
        break;
    case Qt::Key_Space:
        // Auto-repeat would strike the note again and again, and a note held by the mouse must end
        // before Space can start one.
        if (!event->isAutoRepeat() && !KeyHeld && Current == -1) {
            KeyHeld = true;
            Press(Cursor);
        }
        return;
    default:
        TVurxGraphicControl::keyPressEvent(event);
        return;
    }
    if (KeyHeld)
        return; // the key sounding stays where it is until Space is let go
    Cursor = std::clamp(target, FirstNote(), LastNote());
    update();
}

void TVurxKeybd::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat also sends releases while Space stays down; acting on them would cut the note
    // short.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        TVurxGraphicControl::keyReleaseEvent(event);
        return;
    }
    // The mouse may have ended the note already, so Current is checked, but the hold is cleared
    // either way.
    if (KeyHeld && Current != -1)
        Release();
    KeyHeld = false;
}

void TVurxKeybd::focusInEvent(QFocusEvent* event) {
    // By default this is 12 * (1 + 5 / 2) = 36; a cursor still in range is kept from the last
    // focus.
    if (Cursor < FirstNote() || Cursor > LastNote())
        Cursor = 12 * (Lowest + OctaveCount / 2); // a C in the middle
    TVurxGraphicControl::focusInEvent(event);
}

void TVurxKeybd::focusOutEvent(QFocusEvent* event) {
    // A note never keeps sounding after the keys have gone elsewhere.
    if (KeyHeld && Current != -1)
        Release();
    KeyHeld = false;
    TVurxGraphicControl::focusOutEvent(event);
}

void TVurxKeybd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Runs before Dragging is set, so HandlePointer treats this as a fresh press and not as a
    // move.
    HandlePointer(LayoutPoint(*event));
    Dragging = true;
}

void TVurxKeybd::mouseMoveEvent(QMouseEvent* event) {
    if (Dragging)
        HandlePointer(LayoutPoint(*event));
}

void TVurxKeybd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    Dragging = false;
    // Letting go only ever ends a note: a release that pressed a key would leave it sounding.
    if (Current != -1)
        Release();
}

} // namespace sonvirelle
