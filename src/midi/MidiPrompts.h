#pragma once

#include <QString>

namespace sonvirelle {

// What the MIDI port asks of the user: it shows the MIDI system's error text. The window
// answers with a plain message box; tests capture the texts.
class MidiPrompts {
public:
    virtual ~MidiPrompts() = default;
    virtual void ShowMidiError(const QString& text) = 0;
};

} // namespace sonvirelle
