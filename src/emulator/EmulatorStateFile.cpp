#include "EmulatorStateFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace sonvirelle {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

bool EmulatorStateFile::Load(const std::string& path, Zq4nEmulator& emulator, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "Cannot open the state file " + Quoted(path) + ".";
        return false;
    }
    // One byte more than a state file holds tells a long file from a right one.
    std::vector<char> bytes(FileSize + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    const bool hasSignature =
        got >= Signature.size() && std::equal(Signature.begin(), Signature.end(), bytes.begin());
    const bool sevenBit = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(Signature.size()),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(got),
                                      [](char byte) { return (byte & 0x80) == 0; });
    if (got != FileSize || !hasSignature || !sevenBit) {
        error = Quoted(path) + " is not a state file of the emulator.";
        return false;
    }
    auto at = bytes.begin() + static_cast<std::ptrdiff_t>(Signature.size());
    for (int bank = 1; bank <= UserBankCount; ++bank) {
        for (auto& record : emulator.UserBank(bank)) {
            std::transform(at, at + PerfSize, record.begin(),
                           [](char byte) { return static_cast<std::uint8_t>(byte); });
            at += PerfSize;
        }
    }
    return true;
}

bool EmulatorStateFile::Save(const std::string& path, const Zq4nEmulator& emulator,
                             std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(Signature.data(), static_cast<std::streamsize>(Signature.size()));
        for (int bank = 1; bank <= UserBankCount; ++bank) {
            for (const auto& record : emulator.UserBank(bank)) {
                file.write(reinterpret_cast<const char*>(record.data()),
                           static_cast<std::streamsize>(record.size()));
            }
        }
        file.flush();
        if (!file) {
            error = "Cannot write the state file " + Quoted(temporary) + ".";
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        error = "Cannot replace the state file " + Quoted(path) + ": " + renameError.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace sonvirelle
