#pragma once

#include "PerformanceRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sonvirelle {

// The four file formats a bank reads and writes. The editor's own files open with a 33-character
// signature (the last character a space); the SysEx and MIDI files hold the bulk dumps the
// instrument itself understands.

inline constexpr std::string_view BankSignature = "Sonvirelle Zq4n Performance-bank ";
inline constexpr std::string_view PerformanceSignature = "Sonvirelle Zq4n Performance-file ";
inline constexpr std::size_t SignatureLength = 33;
static_assert(BankSignature.size() == SignatureLength);
static_assert(PerformanceSignature.size() == SignatureLength);

inline constexpr std::size_t BankFileSize = SignatureLength + BankSize * PerfSize; // 33 825
inline constexpr std::size_t PerformanceFileSize = SignatureLength + PerfSize;     // 297
inline constexpr std::size_t SysExFileSize = 341; // the seven edit-buffer dumps back to back
inline constexpr std::size_t MidiFileSize = 45'481;

inline constexpr std::string_view BankExtension = ".SPB";
inline constexpr std::string_view PerformanceExtension = ".SPF";
inline constexpr std::string_view SysExExtension = ".SYX";
inline constexpr std::string_view MidiExtension = ".MID";

inline constexpr int PerformanceFileKind = 0;
inline constexpr int SysExFileKind = 2;

// Standard MIDI File, format 0, one track: 96 ticks per quarter, 4/4, 120 beats per minute, and
// every SysEx event 10 ticks after the one before, so a player paces the dumps about 52 ms apart.
inline constexpr std::array<std::uint8_t, 14> MidiHeaderChunk = {
    0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60};
inline constexpr std::array<std::uint8_t, 8> MidiTrackHeader = {0x4D, 0x54, 0x72, 0x6B,
                                                                0x00, 0x00, 0xB1, 0x93};
inline constexpr std::array<std::uint8_t, 8> MidiTimeSignature = {0x00, 0xFF, 0x58, 0x04,
                                                                  0x04, 0x02, 0x18, 0x08};
inline constexpr std::array<std::uint8_t, 7> MidiTempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
inline constexpr std::array<std::uint8_t, 4> MidiEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
inline constexpr std::uint8_t MidiSysExDelta = 0x0A;

// Every byte of a stored record is a 7-bit MIDI data value; anything else would break the frames
// the record is later sent in.
constexpr bool IsSevenBit(std::uint8_t byte) {
    return byte < 0x80;
}

} // namespace sonvirelle
