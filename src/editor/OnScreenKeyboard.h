#pragma once

#include <QObject>

namespace sonvirelle {

class InstrumentLink;
class PageControls;
class TVurxKeybd;
class TVurxSlider;

// The keyboard along the bottom of the performance page: a key played with the mouse or the
// keys goes to the instrument as a note on channel 1, shifted by the octave switch; notes the
// instrument sends show as keys held down.
class OnScreenKeyboard : public QObject {
public:
    OnScreenKeyboard(PageControls& controls, InstrumentLink& link);

    // The note last played on it (middle C before any): what exploring plays as its test note.
    int LastNote() const { return Last; }

private:
    int OctaveShift() const;

    InstrumentLink& Link;
    TVurxKeybd& Keys;
    TVurxSlider& Octave;
    int Last = 60;
};

} // namespace sonvirelle
