#pragma once

#include "Zq4nEmulator.h"

#include <string>
#include <string_view>

namespace sonvirelle {

// The emulator's user banks on disk, so that a transfer can be checked after the program ends:
// an eight-byte signature followed by both banks' 128 records of 264 bytes, bank 1 first.
class EmulatorStateFile {
public:
    static constexpr std::string_view Signature = "ZQ4NEMU1";
    static constexpr std::size_t FileSize = Signature.size() + UserBankCount * BankSize * PerfSize;

    // Loads both user banks. A missing, short, long or foreign file changes nothing and gives
    // an error text.
    static bool Load(const std::string& path, Zq4nEmulator& emulator, std::string& error);

    // Writes a temporary file beside the target and renames it over the target, so an
    // interrupted save never leaves a half-written state.
    static bool Save(const std::string& path, const Zq4nEmulator& emulator, std::string& error);
};

} // namespace sonvirelle
