/*
 * Lists how two performance records differ in three passes: the name bytes, each catalogue
 * parameter at each of its indexes, and then the bytes that neither of these covers. Comparison
 * works on stored values, and display text is made only for entries that differ. The coverage map
 * comes from the same catalogue that drives the second pass, so a parameter added there moves its
 * bytes out of the third pass by itself.
 */
#include "PerformanceDifferences.h"

#include "ParameterDisplay.h"

#include <algorithm>
#include <array>
#include <span>

namespace sonvirelle {

namespace {

// Which record bytes the name and the parameters cover; the rest are compared as bytes.
std::array<bool, PerfSize> MakeCovered() {
    // Starts with nothing covered, then marks the name and the full width of each parameter. A
    // Pair such as ArpTempo at 47 marks 47 and 48, while byte 70 belongs to no row and stays
    // unmarked.
    std::array<bool, PerfSize> covered{};
    std::fill_n(covered.begin(), NameLength, true);
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        // A common row is visited once, with index 0; other rows run from 1 to indexCount.
        // PerformanceDifferences must walk the same indexes, or a byte could be marked here and
        // never compared there.
        const int first = row.scope == Scope::Common ? 0 : 1;
        const int last = row.scope == Scope::Common ? 0 : row.indexCount;
        for (int index = first; index <= last; ++index) {
            const int at = row.RecordOffset(index);
            std::fill_n(covered.begin() + at, row.ByteWidth(), true);
        }
    }
    return covered;
}

std::string WhereText(const ParameterDescriptor& row, int index) {
    switch (row.scope) {
    case Scope::Common:
        return {};
    case Scope::Layer:
        return "layer " + std::to_string(index);
    case Scope::CommonIndexed:
        break;
    }
    if (row.param == Param::SceneKnob) {
        // The sixteen scene knobs share one running index from 1, eight to a scene: 13 gives 12 /
        // 8 + 1 = 2 and 12 % 8 + 1 = 5, so "scene 2 knob 5".
        return "scene " + std::to_string((index - 1) / 8 + 1) + " knob " +
               std::to_string((index - 1) % 8 + 1);
    }
    return (row.param == Param::KnobValue ? "knob " : "slot ") + std::to_string(index);
}

// A voice bank is a bank select pair; musicians know it as the two numbers.
std::string ShownValue(const ParameterDescriptor& row, int value) {
    // The stored value joins two 7-bit numbers, so dividing by 128 takes them apart again: 8067 is
    // shown as "63/3".
    if (row.packing == Packing::VoiceBank) {
        return std::to_string(value / 128) + "/" + std::to_string(value % 128);
    }
    return DisplayValue(row.param, value);
}

} // namespace

int ParameterDifference::Layer() const {
    // Parameter is tested first because the name and bare bytes have none to describe. The scope
    // test keeps a knob or slot index from being taken for a layer.
    return Parameter && Describe(*Parameter).scope == Scope::Layer ? Index : 0;
}

std::string ParameterDifference::Line() const {
    std::string line = Name;
    // Without a place the brackets are left out, as in "ArpTempo: 101 -> MIDI clock".
    if (!Where.empty()) {
        line += " [" + Where + "]";
    }
    return line + ": " + Before + " -> " + After;
}

std::vector<ParameterDifference> PerformanceDifferences(const PerformanceRecord& before,
                                                        const PerformanceRecord& after) {
    std::vector<ParameterDifference> differences;
    if (before == after) {
        return differences;
    }
    const auto name = [](const PerformanceRecord& record) {
        return QuotedName(std::span(record).first(NameLength));
    };
    // The raw bytes are compared, not the quoted text. Two names that differ only in unprintable
    // bytes are therefore reported, even if both sides look the same with '?'.
    if (!std::equal(before.begin(), before.begin() + NameLength, after.begin())) {
        differences.push_back({"PerfName", std::nullopt, 0, {}, name(before), name(after), 0, 0});
    }
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        const int first = row.scope == Scope::Common ? 0 : 1;
        const int last = row.scope == Scope::Common ? 0 : row.indexCount;
        for (int index = first; index <= last; ++index) {
            const int was = ReadParameter(before, row, index);
            const int is = ReadParameter(after, row, index);
            // Equality is decided on the numbers, which are also stored in the entry, so a change
            // still counts if both values happen to have the same display text.
            if (was != is) {
                differences.push_back({std::string(row.name), row.param, index,
                                       WhereText(row, index), ShownValue(row, was),
                                       ShownValue(row, is), was, is});
            }
        }
    }
    // The map depends on the catalogue alone, not on the records, so one copy serves all calls.
    static const std::array<bool, PerfSize> covered = MakeCovered();
    for (std::size_t at = 0; at < PerfSize; ++at) {
        if (!covered[at] && before[at] != after[at]) {
            differences.push_back({"Byte " + std::to_string(at),
                                   std::nullopt,
                                   0,
                                   {},
                                   std::to_string(before[at]),
                                   std::to_string(after[at]),
                                   before[at],
                                   after[at]});
        }
    }
    return differences;
}

} // namespace sonvirelle
