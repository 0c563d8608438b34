#pragma once

#include "SkinPicture.h"

#include <array>
#include <string_view>

namespace sonvirelle {

// The button faces: small raised blue keys with their caption, one row per caption and one
// column per state. Column 0 is the key up, column 1 pressed (darker, one pixel lower); the
// toggle grid repeats them as columns 2 and 3 for the switched-on states, whose LED tells them
// apart.
class ButtonFaces {
public:
    static constexpr QSize FaceSize{25, 11};
    static constexpr int CaptionRows = 36;
    static constexpr int ToggleColumns = 4;
    static constexpr int PushColumns = 2;

    // Row captions; an empty caption is a blank key. EXIT and DONE are lettered in yellow.
    static constexpr std::array<std::string_view, CaptionRows> ToggleCaptions{
        "POLY", "ALL",  "1",    "2",     "3",    "4",    "VARI", "RND",  "SOLO",
        "MUTE", "ON",   "HOLD", "SPLIT", "MIDI", "THRU", "ACT",  "SCN1", "SCN2",
        "PORT", "PERF", "BANK", "A",     "B",    "MOVE", "DISP", "LONG", "MW",
        "FC",   "AEG",  "FEG",  "PEG",   "VEL",  "NOTE", "",     "",     ""};
    static constexpr std::array<std::string_view, CaptionRows> PushCaptions{
        "BANK", "PAT",  "VEL",  "TYPE", "DIV",  "ASN1", "ASN2", "REV",  "CHO",
        "VARI", "INIT", "RND",  "PERF", "COPY", "PSTE", "LOAD", "SAVE", "INFO",
        "PREF", "INIT", "UNDO", "HELP", "EXIT", "SEND", "RECV", "NAME", "CATH",
        "USR1", "USR2", "MOVE", "RES",  "EDIT", "IN",   "OUT",  "DONE", "FIND"};

    static SkinPicture paintToggleGrid(int scale);
    static SkinPicture paintPushGrid(int scale);
};

} // namespace sonvirelle
