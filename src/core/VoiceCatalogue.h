#pragma once

#include "IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace sonvirelle {

// The instrument's voice names, read from the catalogue "Patches.dat": section "BankNames" lists
// the voice banks (key "HHH-LLL" = bank select high and low, value = display name), and one
// section per bank key lists its voices (key 001..128 = voice number + 1, value = name).
class VoiceCatalogue {
public:
    static constexpr std::string_view FileName = "Patches.dat";
    static constexpr std::string_view BankNamesSection = "BankNames";
    static constexpr int VoicesPerBank = 128;

    explicit VoiceCatalogue(IniFile profile) : Profile(std::move(profile)) {}

    // The bank entries in file order: their display names when wantNames, else their keys.
    void ReadVoiceBanks(bool wantNames, std::vector<std::string>& list) const;
    // The voices of one bank as 128 lines "NNN Name", gaps filled by PadPatchList.
    void ReadVoicePatches(std::string_view section, std::vector<std::string>& list) const;

    // Places each line "NNN ..." at position NNN and fills the gaps and the end up to 128 lines
    // with "NNN --"; lines without a number are dropped. A list of 128 or more stays as it is.
    static void PadPatchList(std::vector<std::string>& list);

private:
    IniFile Profile;
};

// A number with leading zeros up to three digits ("007", "128", "1000").
std::string ThreeDigits(int number);

// The bank select value 0..16383 of a catalogue key "HHH-LLL"; -1 when the key is not one.
int VoiceBankCode(std::string_view key);

} // namespace sonvirelle
