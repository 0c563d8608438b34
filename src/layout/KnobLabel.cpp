/*
 * Turns a knob position into the text of its value label. Each LabelOf overload translates one
 * kind of layout data into a KnobLabel, and KnobText works from that struct alone, so page knobs
 * and variation knobs share one path. The text is either an entry of a table or a number, and a
 * number with a divisor above 1 is rounded by FixedPointText.
 */
#include "KnobLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sonvirelle {

namespace {

constexpr double TenthsDivisor = 10.0;

// The decimal point a full stop whatever the locale; halves round away from zero and a value
// that rounds to zero has no minus sign.
std::string FixedPointText(double value, int digits, bool& positive) {
    const double scale = std::pow(10.0, digits);
    const long long scaled = std::llround(value * scale);
    // The sign is judged after rounding, so 0.04 at one digit becomes 0.0 and earns no plus sign.
    positive = scaled > 0;
    const long long magnitude = std::llabs(scaled);
    const auto unit = static_cast<long long>(scale);
    std::string text = std::to_string(magnitude / unit);
    if (digits > 0) {
        std::string fraction = std::to_string(magnitude % unit);
        // Puts back the zeros the remainder loses: 1.05 at two digits is 105, remainder 5, padded
        // to 05.
        fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
        text += '.' + fraction;
    }
    return scaled < 0 ? '-' + text : text;
}

bool SaysThru(const std::string& text) {
    std::string upper = text;
    // toupper is undefined for negative values, so each character goes in as unsigned char.
    std::ranges::transform(upper, upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find("THRU") != std::string::npos;
}

} // namespace

KnobLabel LabelOf(const LabelRule& rule) {
    return {rule.offset,       rule.divisor, rule.digits,
            rule.positiveSign, rule.adding,  PageLayout::MapTable(rule)};
}

KnobLabel LabelOf(const VariKnobSetup& setup) {
    const bool tenths = setup.label == VariLabel::Tenths;
    return {setup.offset,
            tenths ? TenthsDivisor : 1.0,
            tenths ? setup.digits : 1,
            setup.label == VariLabel::Signed,
            setup.unit,
            setup.list != nullptr ? &setup.list() : nullptr,
            !setup.Enabled()};
}

std::string KnobText(const KnobLabel& label, int minimum, int position) {
    if (label.disabled) {
        return "--";
    }
    std::string text;
    if (label.list != nullptr) {
        // Must come before the clamp, whose upper bound would be -1 for an empty table.
        if (label.list->empty()) {
            return {};
        }
        const auto index = std::clamp<long>(position + label.offset - minimum, 0,
                                            static_cast<long>(label.list->size()) - 1);
        text = (*label.list)[static_cast<std::size_t>(index)];
    } else {
        bool positive = false;
        if (label.divisor > 1.0) {
            text =
                FixedPointText((position + label.offset) / label.divisor, label.digits, positive);
        } else {
            const int shown = position + label.offset;
            text = std::to_string(shown);
            positive = shown > 0;
        }
        if (label.positiveSign && positive) {
            text.insert(text.begin(), '+');
        }
    }
    if (!SaysThru(text)) {
        text += label.adding;
    }
    return text;
}

} // namespace sonvirelle
