/*
 * Checks a byte ring that carries MIDI events of varying length from a writer to a reader. Events
 * are written until they fit or fail, then drained and compared with what went in, including the
 * mark that tells the reader of a gap before an event.
 */
#include "JackInputRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonvirelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Read {
    Bytes Event;
    bool AfterLoss;
    bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(JackInputRing& ring) {
    std::vector<Read> read;
    // Ends at the first empty result; an event of length zero is still an event and does not end
    // the loop.
    while (const auto event = ring.Read()) {
        read.push_back({Bytes(event->Bytes.begin(), event->Bytes.end()), event->AfterLoss});
    }
    return read;
}

Bytes EventOf(std::size_t length, std::uint8_t fill) {
    return Bytes(length, fill);
}

// A ring of 64 bytes: each event of up to 20 bytes, with its header, wraps round its end every
// few writes, at another place each time.
TEST(JackInputRing, HandsOnEveryEventAsWrittenAndInOrderAcrossItsEnd) {
    JackInputRing ring(64);
    for (std::size_t round = 0; round < 50; ++round) {
        // With a header of 4 bytes each, a round takes at most 24 + 4 + 7 = 35 of the 63 bytes, so
        // every write must succeed.
        const std::vector<Bytes> written = {
            EventOf(1 + round % 20, 0x10), {}, EventOf(3, static_cast<std::uint8_t>(round))};
        for (const Bytes& event : written) {
            ASSERT_TRUE(ring.Write(event)) << round;
        }
        std::vector<Read> expected;
        for (const Bytes& event : written) {
            expected.push_back({event, false});
        }
        ASSERT_EQ(ReadAll(ring), expected) << round;
    }
    EXPECT_EQ(ring.Lost(), 0u);
}

TEST(JackInputRing, DropsAndCountsWhatDoesNotFitAndMarksTheNextEventThatDoes) {
    JackInputRing ring(64); // 63 bytes usable
    const Bytes first = EventOf(30, 0x01);
    const Bytes second = EventOf(20, 0x02);
    const Bytes tooBig = EventOf(10, 0x03); // 4 + 10 bytes, where 63 - 34 - 24 = 5 are left
    // Takes 4 + 1 bytes, exactly the 5 left.
    const Bytes small = EventOf(1, 0x04);
    EXPECT_TRUE(ring.Write(first));
    EXPECT_TRUE(ring.Write(second));
    EXPECT_FALSE(ring.Write(tooBig));
    EXPECT_FALSE(ring.Write(tooBig));
    EXPECT_TRUE(ring.Write(small)) << "a smaller event still fits";
    EXPECT_EQ(ring.Lost(), 2u);
    EXPECT_EQ(ReadAll(ring), (std::vector<Read>{{first, false}, {second, false}, {small, true}}));

    EXPECT_FALSE(ring.Write(EventOf(64, 0x05))) << "longer than the whole ring";
    EXPECT_TRUE(ring.Write(second));
    EXPECT_TRUE(ring.Write(first));
    // The count runs on over reads: 2 from before and 1 now.
    EXPECT_EQ(ring.Lost(), 3u);
    EXPECT_EQ(ReadAll(ring), (std::vector<Read>{{second, true}, {first, false}}))
        << "only the first event after a loss is marked";
}

} // namespace
} // namespace sonvirelle
