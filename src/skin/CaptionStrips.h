#pragma once

#include "SkinPicture.h"

#include <QString>

#include <array>
#include <string_view>

namespace sonvirelle {

// Caption bands printed under knob rows whose meaning changes with a mode: the variation effect's
// six knobs (one band per layout of the variation types) and the oscillator's four knobs (note
// limit and detune, or velocity limit and sense). Light capitals on the panel colour, which
// transparent drawing leaves out; a caption of two words or more is set on two lines.
class CaptionStrips {
public:
    static constexpr QSize VariationBandSize{201, 14};
    static constexpr int VariationBands = 27;
    static constexpr int VariationColumns = 6;
    static constexpr QSize OscillatorBandSize{129, 14};
    static constexpr int OscillatorBands = 2;
    // Horizontal centres of the knobs under which captions are set, and the room per caption.
    static constexpr int FirstKnobCentre = 13;
    static constexpr int KnobPitch = 34;

    // Captions per band for the knobs 1 to 5 and 10 of the variation block; empty = no caption.
    static const std::array<std::array<std::string_view, VariationColumns>, VariationBands>&
    variationCaptions();

    // The lines a caption is set in: one word on one line, more words split where the wider of
    // the two lines is narrowest; a closing one-character word is never left alone.
    static std::array<QString, 2> captionLines(QStringView caption);

    static SkinPicture paintVariation(int scale);
    static SkinPicture paintOscillator(int scale);
};

} // namespace sonvirelle
