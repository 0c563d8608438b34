// Exploring on any four performances, as damaged files or an instrument's odd memory can give
// them, with any amount, seed, position and locks: every result holds 7-bit bytes only, keeps
// the name and what is kept, and the corners and an amount of 0 come back exactly.

#include "Climb.h"
#include "Cross.h"
#include "FuzzCheck.h"
#include "Morph.h"
#include "Mutation.h"

#include <algorithm>
#include <cstring>

using namespace sonvirelle;
using sonvirelle::fuzz::Check;

namespace {

// The controls that follow the four records in the input.
struct Controls {
    // Eight single bytes come first so that the 64-bit seed falls on offset 8 without padding, and
    // the input's bytes map straight onto the fields.
    std::uint8_t amount;
    std::uint8_t at;
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t step;
    std::uint8_t bias;
    std::uint8_t sections;
    std::uint8_t lockedParam;
    std::uint64_t seed;
};

constexpr std::size_t RecordsSize = 4 * PerfSize;

bool SevenBit(const PerformanceRecord& record) {
    return std::all_of(record.begin(), record.end(), [](std::uint8_t byte) { return byte < 128; });
}

// Besides the name in the first NameLength bytes, bytes 70 and 80 must come through unchanged.
bool SameNameAndSpares(const PerformanceRecord& a, const PerformanceRecord& b) {
    return std::equal(a.begin(), a.begin() + NameLength, b.begin()) && a[70] == b[70] &&
           a[80] == b[80];
}

// Every value the locks keep is the source's.
bool KeepsKept(const PerformanceRecord& result, const PerformanceRecord& source,
               const ExploreLocks& locks) {
    // Compares decoded parameter values, slot by slot. Slots that are not kept may differ freely,
    // so this says nothing about how much a result has changed.
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        const ParameterDescriptor& row = Describe(slot.param);
        if (locks.Kept(slot.param, slot.index) &&
            ReadParameter(result, row, slot.index) != ReadParameter(source, row, slot.index)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Shorter inputs are ignored; bytes beyond the controls are not read.
    if (size < RecordsSize + sizeof(Controls)) {
        return 0;
    }
    std::array<PerformanceRecord, 4> records{};
    for (std::size_t i = 0; i < RecordsSize; ++i) {
        // Clearing the top bit turns 0xC5 into 0x45, so the sources are 7-bit themselves and
        // results can be compared with them exactly.
        records[i / PerfSize][i % PerfSize] = static_cast<std::uint8_t>(data[i] & 0x7F);
    }
    Controls controls{};
    // Copied rather than cast, because the input pointer need not be aligned for the seed.
    std::memcpy(&controls, data + RecordsSize, sizeof(Controls));
    ExploreLocks locks;
    for (int section = 0; section < SectionCount; ++section) {
        // Bit n locks section n: 0x05 locks sections 0 and 2.
        locks.Sections[static_cast<std::size_t>(section)] = (controls.sections >> section & 1) != 0;
    }
    const auto catalogue = ParameterCatalogue();
    // The modulo maps any byte to a catalogue entry, so one parameter is locked in addition to the
    // sections.
    locks.Parameters.push_back(catalogue[controls.lockedParam % catalogue.size()].param);
    const PerformanceRecord& a = records[0];
    const PerformanceRecord& b = records[1];

    // The remainder keeps the amount within 0 to 100: 250 becomes 48.
    const MutationOptions mutation{controls.amount % 101, controls.seed, locks, {}};
    const PerformanceRecord mutated = Mutate(a, mutation);
    Check(SevenBit(mutated) && SameNameAndSpares(mutated, a) && KeepsKept(mutated, a, locks));
    Check(Mutate(a, {0, controls.seed, locks, {}}) == a);

    // The ends must be exact copies; between them only the 7-bit range is checked. Dividing by
    // 255.0 lets the byte reach both 0 and 1.
    Check(MorphPair(a, b, 0) == a && MorphPair(a, b, 1) == b);
    Check(SevenBit(MorphPair(a, b, controls.at / 255.0)));
    Check(MorphCorners(records, 0, 0) == a && MorphCorners(records, 1, 1) == records[3]);
    Check(SevenBit(MorphCorners(records, controls.x / 255.0, controls.y / 255.0)));

    // The top bit of sections serves here as a flag of its own.
    const CrossOptions crossing{controls.bias / 255.0, (controls.sections & 0x80) != 0,
                                controls.seed, locks};
    // The first record is the reference: the child takes its name and its locked values from
    // there.
    const PerformanceRecord child = CrossOf(records, crossing);
    Check(SevenBit(child) && SameNameAndSpares(child, a) && KeepsKept(child, a, locks));

    // Maps the byte to -1 to 1, so steps in both directions are tried: 0 gives -1, 51 gives -0.6
    // and 255 gives 1.
    const PerformanceRecord nudged = Nudge(a, b, controls.step / 127.5 - 1, locks);
    Check(SevenBit(nudged) && SameNameAndSpares(nudged, a) && KeepsKept(nudged, a, locks));

    const ClimbOptions climb{4, controls.amount % 101, controls.seed, locks, {}};
    const std::vector<PerformanceRecord> round = NextRound(std::span(records).first(2), climb);
    // The two parents must lead the round of four, unchanged and in order. The size is tested
    // first, so the elements are read only when they exist.
    Check(round.size() == 4 && round[0] == a && round[1] == b);
    Check(std::all_of(round.begin(), round.end(), SevenBit));
    return 0;
}
