#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sonvirelle {

// The vocabulary towards the musician: the names shown for parameter values, by the editor's
// controls and by the message decoder. The index of an entry is the value it names (or a knob's
// label index), so the order is the meaning.
using ValueTable = std::vector<std::string>;

// Popup tables, chosen from with the popup list and shown on the LCDs.
const ValueTable& Assign1Targets();
const ValueTable& Assign2Targets();
const ValueTable& ArpTypes();
const ValueTable& ArpDivisions();
const ValueTable& Categories();
const ValueTable& ReverbTypes();
const ValueTable& ChorusTypes();
const ValueTable& VariationTypes();

// Knob label tables.
const ValueTable& NoteNames();     // 0..127: "C-2" .. "G8"
const ValueTable& EqFrequencies(); // 61 entries, "Thru" at both ends
const ValueTable& PanPositions();  // 127 entries: "L63" .. "CTR" .. "R63"

// Label tables of the variation knobs.
const ValueTable& VariDryWet();
const ValueTable& VariLowHigh();
const ValueTable& VariRevTimes();
const ValueTable& VariDelays64();
const ValueTable& VariRoomSizes();
const ValueTable& VariDelays128();
const ValueTable& VariLfoFreqs();
const ValueTable& VariModDelays();
const ValueTable& VariWahFreqs();
const ValueTable& VariAttackTimes();
const ValueTable& VariReleaseTimes();
const ValueTable& VariRatios();

// Entry index of a table, or the number itself where the table has no such entry.
std::string EntryOrNumber(const ValueTable& table, int index);

// The short category code shown in the bank lists: the first two characters of the entry.
std::string CategoryCode(int category);

// A knob's map list: the entries joined with commas.
std::string MapListText(const ValueTable& table);

// An effect type as stored in the performance: MSB x 128 + LSB.
struct EffectTypeCode {
    std::uint8_t msb;
    std::uint8_t lsb;
    constexpr int Value() const { return msb * 128 + lsb; }
};

// A variation type also names the row of the caption strip above the variation knobs.
struct VariTypeCode {
    std::uint8_t msb;
    std::uint8_t lsb;
    std::uint8_t pictureRow;
    constexpr int Value() const { return msb * 128 + lsb; }
};

extern const std::array<EffectTypeCode, 13> ReverbTypeCodes;
extern const std::array<EffectTypeCode, 15> ChorusTypeCodes;
extern const std::array<VariTypeCode, 64> VariTypeCodes;

// The first table index whose code equals the stored value; 0 ("Off") when none does.
int ReverbTypeIndex(int value);
int ChorusTypeIndex(int value);
int VariTypeIndex(int value);

} // namespace sonvirelle
