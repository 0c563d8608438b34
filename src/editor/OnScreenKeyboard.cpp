/*
 * Links the drawn keyboard and its octave switch to the instrument in both directions: clicks go
 * out as notes with the octave shift added, and notes that come in have it taken off to find the
 * key to show.
 */
#include "OnScreenKeyboard.h"

#include "Controls.h"
#include "InstrumentLink.h"
#include "PageControls.h"
#include "TVurxMidiPort.h"

namespace sonvirelle {

namespace {

constexpr int NoteOnStatus = 9;
constexpr int KeyboardChannel = 1;
constexpr int SemitonesPerOctave = 12;
constexpr int LowestKeyShown = 0;
constexpr int HighestKeyShown = 96;

} // namespace

OnScreenKeyboard::OnScreenKeyboard(PageControls& controls, InstrumentLink& link)
    : Link(link), Keys(controls.Get<TVurxKeybd>("Keyboard")),
      Octave(controls.Get<TVurxSlider>("SwitchOctave")) {
    Keys.OnKeyClick = [this](TVurxKeybd&, int key, int velocity) {
        Link.Port().SendShortMsg(NoteOnStatus, KeyboardChannel, key + OctaveShift(), velocity);
        // In MIDI a note-on with velocity 0 is a release; it is sent as well but does not change
        // the last note.
        if (velocity > 0) {
            Last = key + OctaveShift();
        }
    };
    // A key held in the old octave would never be let go.
    Octave.OnChange = [this](TVurxSlider&) {
        for (int key = LowestKeyShown; key <= HighestKeyShown; ++key) {
            Keys.SetKeyDown(key, false);
        }
    };
    connect(&Link, &InstrumentLink::NoteReceived, this,
            [this](int note, bool down) { Keys.SetKeyDown(note - OctaveShift(), down); });
}

// Semitones between a drawn key and its note: at switch position 2 the shift is 24, so key 36
// plays note 60.
int OnScreenKeyboard::OctaveShift() const {
    return SemitonesPerOctave * Octave.PositionReverse();
}

} // namespace sonvirelle
