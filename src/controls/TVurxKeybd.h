#pragma once

#include "TVurxGraphicControl.h"

#include <QPixmap>

#include <array>
#include <functional>

namespace sonvirelle {

using TKeyClickEvent = std::function<void(class TVurxKeybd& sender, int key, int velocity)>;

// An on-screen piano of up to ten octaves, drawn from one octave of keys at rest and the same
// octave pressed (72 pixels: seven white keys of 9 and a closing key). Pressing plays the key
// under the pointer, dragging plays each key it reaches (releasing the one before), and letting
// go releases it: every press and release is an OnKeyClick with velocity 127 or 0. With the
// keyboard: the arrows, Home and End move a marked key, which sounds while Space is held.
class TVurxKeybd : public TVurxGraphicControl {
    Q_OBJECT
public:
    static constexpr int HighestNote = 120;

    explicit TVurxKeybd(QWidget* parent = nullptr);

    const QPixmap& KeysUpBitmap() const { return KeysUp; }
    void SetKeysUpBitmap(const QPixmap& picture);
    const QPixmap& KeysDownBitmap() const { return KeysDown; }
    void SetKeysDownBitmap(const QPixmap& picture);
    int Octaves() const { return OctaveCount; }
    void SetOctaves(int octaves);
    int LowestOctave() const { return Lowest; }
    void SetLowestOctave(int octave);

    // The note under a pointer at (x, y), for 0 < x < width; -1 elsewhere.
    int NoteAt(QPoint point) const;
    bool KeyDown(int note) const;
    int CurrentKey() const { return Current; }
    // Draws a key pressed or released from code (notes played elsewhere); raises nothing.
    void SetKeyDown(int note, bool down);
    // The key the computer keyboard plays, marked while the piano has the focus.
    int KeyCursor() const { return Cursor; }

    TKeyClickEvent OnKeyClick;

protected:
    QSize FittedSize(QSize requested) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int FirstNote() const { return 12 * Lowest; }
    int LastNote() const { return 12 * (Lowest + OctaveCount); }
    void DrawKeyCursor(class QPainter& painter) const;
    void HandlePointer(QPoint point);
    void Press(int note);
    void Release();
    void DrawKey(class QPainter& painter, int note) const;

    QPixmap KeysUp;
    QPixmap KeysDown;
    int OctaveCount = 5;
    int Lowest = 1;
    std::array<bool, HighestNote + 1> Down{};
    bool Dragging = false;
    int Current = -1;
    int Cursor = -1;
    bool KeyHeld = false;
};

} // namespace sonvirelle
