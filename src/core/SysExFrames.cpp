/*
 * Turns block numbers into protocol addresses, builds the three kinds of outgoing frame, and
 * checks incoming bulk dumps. The writers share one pattern: clear the buffer, copy the header,
 * append the address and any data, close with F7. The same checksum routine serves both the dump
 * writer and the two checks, so it works on a frame in place and finds the bytes by fixed
 * positions.
 */
#include "SysExFrames.h"

#include "PerformanceRecord.h"

#include <algorithm>
#include <cassert>

namespace sonvirelle {

namespace {

constexpr std::uint8_t UserBankHigh(int userBank) {
    // Bank 1 gives 70h and bank 2 gives 78h; the gap of 8 leaves room for adding a layer number
    // from 1 to 4.
    return static_cast<std::uint8_t>(0x70 + 8 * (userBank - 1));
}

constexpr std::array<std::uint8_t, 3> CommonBlockLows = {0x00, 0x40, 0x60};

void Clear(std::span<std::uint8_t> buffer) {
    std::fill(buffer.begin(), buffer.end(), 0);
}

std::size_t WriteHeader(std::span<std::uint8_t> buffer, const std::array<std::uint8_t, 4>& header) {
    std::copy(header.begin(), header.end(), buffer.begin());
    return header.size();
}

} // namespace

std::optional<SysExAddress> BlockAddress(int target, int block, int perfNo, int userBank) {
    if (!IsValidBlock(block)) {
        return std::nullopt;
    }
    const bool layerBlock = block >= 3;
    // Blocks 3 to 6 are layers 1 to 4. For lower blocks the cast wraps around, but the value is
    // not used then.
    const auto layer = static_cast<std::uint8_t>(block - 2);
    if (target == 0) {
        return layerBlock ? SysExAddress{EditBufferHigh, layer, 0x00}
                          : SysExAddress{EditBufferHigh, 0x00, CommonBlockLows[block]};
    }
    if (target == 1 && (userBank == 1 || userBank == 2) && IsValidSlot(perfNo)) {
        const auto number = static_cast<std::uint8_t>(perfNo);
        const std::uint8_t high = UserBankHigh(userBank);
        // Block 4 of performance 10 in user bank 2 becomes 7Ah 0Ah 00h.
        return layerBlock ? SysExAddress{static_cast<std::uint8_t>(high + layer), number, 0x00}
                          : SysExAddress{high, number, CommonBlockLows[block]};
    }
    return std::nullopt;
}

std::uint8_t BulkDumpChecksum(std::span<const std::uint8_t> frame, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 4; i < BulkDumpDataStart + count; ++i) {
        sum += frame[i];
    }
    // A sum of 300 leaves 44, so the byte is 84, and 384 is three times 128. The outer remainder
    // turns 128 into 0 when the sum is already a multiple.
    return static_cast<std::uint8_t>((128 - sum % 128) % 128);
}

bool BulkDumpIntact(std::span<const std::uint8_t> frame) {
    if (frame.size() < BulkDumpOverhead) {
        return false;
    }
    // The data count comes from the frame's length, not from its count bytes; the size test above
    // keeps the subtraction from wrapping.
    const std::size_t count = frame.size() - BulkDumpOverhead;
    const std::size_t checkByte = BulkDumpDataStart + count;
    // The range includes the check byte itself: in a frame of 15 bytes it covers indexes 4 to 13,
    // which is 10 bytes.
    const bool sevenBit = std::ranges::all_of(frame.subspan(4, checkByte - 3),
                                              [](std::uint8_t byte) { return byte < 0x80; });
    return sevenBit && frame[checkByte] == BulkDumpChecksum(frame, count);
}

bool IsSystemSettingsDump(std::span<const std::uint8_t> frame) {
    constexpr std::size_t Count = 26;
    // The length is tested first, so the fixed indexes after it lie within the frame. Only the
    // upper half of byte 2 is compared, since the lower half is the device number.
    if (frame.size() != Count + BulkDumpOverhead || frame[0] != BulkDumpHeader[0] ||
        frame[1] != BulkDumpHeader[1] || (frame[2] >> 4) != 0 || frame[3] != BulkDumpHeader[3] ||
        frame[4] != 0 || frame[5] != Count || frame[6] != SystemHigh || frame[7] != 0 ||
        frame[8] != 0 || frame.back() != SysExEnd) {
        return false;
    }
    // Skips the first and last bytes, F0 and F7, which do have the top bit set.
    for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
        if (frame[i] >= 0x80) {
            return false;
        }
    }
    return frame[BulkDumpDataStart + Count] == BulkDumpChecksum(frame, Count);
}

std::size_t WriteParamChange(std::span<std::uint8_t> buffer, SysExAddress address,
                             std::span<const std::uint8_t> data) {
    assert(data.size() >= 1 && data.size() <= 2);
    Clear(buffer);
    std::size_t at = WriteHeader(buffer, ParamChangeHeader);
    buffer[at++] = address.high;
    buffer[at++] = address.mid;
    buffer[at++] = address.low;
    for (std::uint8_t byte : data) {
        buffer[at++] = byte;
    }
    buffer[at++] = SysExEnd;
    return at;
}

std::size_t WriteBulkDump(std::span<std::uint8_t> buffer, SysExAddress address,
                          std::span<const std::uint8_t> data) {
    // The size must fit the low count byte alone, because the high one is written as 0.
    assert(data.size() < 128 && data.size() + BulkDumpOverhead <= buffer.size());
    Clear(buffer);
    std::size_t at = WriteHeader(buffer, BulkDumpHeader);
    buffer[at++] = 0;
    buffer[at++] = static_cast<std::uint8_t>(data.size());
    buffer[at++] = address.high;
    buffer[at++] = address.mid;
    buffer[at++] = address.low;
    std::copy(data.begin(), data.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    at += data.size();
    // Comes after the count, address and data, since it sums them from the buffer. Eight data
    // bytes make a frame of 19.
    buffer[at++] = BulkDumpChecksum(buffer, data.size());
    buffer[at++] = SysExEnd;
    return at;
}

std::size_t WriteDumpRequest(std::span<std::uint8_t> buffer, SysExAddress address) {
    Clear(buffer);
    std::size_t at = WriteHeader(buffer, DumpRequestHeader);
    buffer[at++] = address.high;
    buffer[at++] = address.mid;
    buffer[at++] = address.low;
    buffer[at++] = SysExEnd;
    return at;
}

} // namespace sonvirelle
