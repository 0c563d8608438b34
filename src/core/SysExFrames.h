#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace sonvirelle {

// The System Exclusive frames of the instrument's protocol, built into a caller's buffer. Every
// frame starts F0 43 tn 63: t is the message kind, n the device number (always 0).

inline constexpr std::array<std::uint8_t, 4> BulkDumpHeader = {0xF0, 0x43, 0x00, 0x63};
inline constexpr std::array<std::uint8_t, 4> ParamChangeHeader = {0xF0, 0x43, 0x10, 0x63};
inline constexpr std::array<std::uint8_t, 4> DumpRequestHeader = {0xF0, 0x43, 0x20, 0x63};
inline constexpr std::uint8_t SysExEnd = 0xF7;

inline constexpr std::size_t SysExBufferSize = 256;
using SysExBufferArray = std::array<std::uint8_t, SysExBufferSize>;

// Bulk dump: header, count high, count low, three address bytes, data, check byte, F7.
inline constexpr std::size_t BulkDumpOverhead = 11;
inline constexpr std::size_t BulkDumpDataStart = 9;
inline constexpr std::size_t DumpRequestLength = 8;

struct SysExAddress {
    std::uint8_t high;
    std::uint8_t mid;
    std::uint8_t low;
    friend bool operator==(const SysExAddress&, const SysExAddress&) = default;
};

inline constexpr std::uint8_t EditBufferHigh = 0x60;
inline constexpr std::uint8_t SystemHigh = 0x50;

// Where block 0..6 lives: Target 0 is the edit buffer, Target 1 performance perfNo of user bank
// userBank (1 or 2). Nothing for another target, block or user bank.
std::optional<SysExAddress> BlockAddress(int target, int block, int perfNo, int userBank);

// Address low byte of a common-part record offset 0..83 (the parts are 00, 40h and 60h based).
constexpr std::uint8_t CommonAddressLow(int recordOffset) {
    if (recordOffset < 52) {
        return static_cast<std::uint8_t>(recordOffset);
    }
    if (recordOffset < 75) {
        return static_cast<std::uint8_t>(0x40 + recordOffset - 52);
    }
    return static_cast<std::uint8_t>(0x60 + recordOffset - 75);
}

// The check byte that makes the low seven bits of count, address and data sum to zero.
std::uint8_t BulkDumpChecksum(std::span<const std::uint8_t> frame, std::size_t count);

// A bulk dump (frame holds exactly its bytes) as the instrument sent it: no byte between the
// header and the check byte has its top bit set, and the check byte fits count, address and data.
bool BulkDumpIntact(std::span<const std::uint8_t> frame);

// A whole system-settings dump as the instrument answers the system request: 26 data bytes from
// address 50 00 00, any device number, with a right check byte.
bool IsSystemSettingsDump(std::span<const std::uint8_t> frame);

// Each writer clears the buffer first and returns the frame's length.
std::size_t WriteParamChange(std::span<std::uint8_t> buffer, SysExAddress address,
                             std::span<const std::uint8_t> data);
std::size_t WriteBulkDump(std::span<std::uint8_t> buffer, SysExAddress address,
                          std::span<const std::uint8_t> data);
std::size_t WriteDumpRequest(std::span<std::uint8_t> buffer, SysExAddress address);

} // namespace sonvirelle
