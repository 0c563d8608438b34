/*
 * Reads voice banks and patches from the ini profile into plain string lists that callers can
 * index by position. ReadVoicePatches turns "NNN=Name" entries into "NNN Name" and lets
 * PadPatchList fill the gaps. The patch padding and the bank key parser both rely on
 * LeadingNumber, where a negative result means that there is no usable number.
 */
#include "VoiceCatalogue.h"

#include <charconv>

namespace sonvirelle {

namespace {

constexpr std::size_t NumberWidth = 3;

// The decimal number in the first three characters of a line, or -1.
int LeadingNumber(std::string_view line) {
    if (line.size() < NumberWidth) {
        return -1;
    }
    int number = 0;
    const char* first = line.data();
    const char* last = first + NumberWidth;
    const auto [end, error] = std::from_chars(first, last, number);
    // All three characters must be used up: "12 Piano" parses as 12 but stops at the space, so it
    // gives -1.
    return (error == std::errc{} && end == last) ? number : -1;
}

std::string FillerLine(int position) {
    return ThreeDigits(position) + " --";
}

} // namespace

std::string ThreeDigits(int number) {
    std::string digits = std::to_string(number);
    if (digits.size() < NumberWidth) {
        digits.insert(0, NumberWidth - digits.size(), '0');
    }
    return digits;
}

int VoiceBankCode(std::string_view key) {
    // The length is tested first, so that key[3] exists. "063-002" gives 63 * 128 + 2 = 8066.
    if (key.size() != 2 * NumberWidth + 1 || key[NumberWidth] != '-') {
        return -1;
    }
    const int high = LeadingNumber(key);
    const int low = LeadingNumber(key.substr(NumberWidth + 1));
    if (high < 0 || high > 127 || low < 0 || low > 127) {
        return -1;
    }
    return high * 128 + low;
}

void VoiceCatalogue::ReadVoiceBanks(bool wantNames, std::vector<std::string>& list) const {
    list = Profile.ReadSectionValues(BankNamesSection);
    for (std::string& line : list) {
        const auto equals = line.find('=');
        // Without '=', find returns npos and npos + 1 wraps to 0, so either choice keeps the whole
        // line.
        line = wantNames ? line.substr(equals + 1) : line.substr(0, equals);
    }
}

void VoiceCatalogue::ReadVoicePatches(std::string_view section,
                                      std::vector<std::string>& list) const {
    list = Profile.ReadSectionValues(section);
    for (std::string& line : list) {
        if (line.size() > NumberWidth && line[NumberWidth] == '=') {
            line[NumberWidth] = ' ';
        }
    }
    PadPatchList(list);
}

void VoiceCatalogue::PadPatchList(std::vector<std::string>& list) {
    const auto wanted = static_cast<std::size_t>(VoicesPerBank);
    if (list.size() >= wanted) {
        return;
    }
    std::vector<std::string> padded;
    padded.reserve(wanted);
    for (std::string& line : list) {
        const int number = LeadingNumber(line);
        if (number < 0) {
            continue;
        }
        // If "003 Brass" comes first, fillers 001 and 002 go in before it and it lands at index 2.
        while (static_cast<int>(padded.size()) < number - 1) {
            padded.push_back(FillerLine(static_cast<int>(padded.size()) + 1));
        }
        padded.push_back(std::move(line));
    }
    while (padded.size() < wanted) {
        padded.push_back(FillerLine(static_cast<int>(padded.size()) + 1));
    }
    list = std::move(padded);
}

} // namespace sonvirelle
