/*
 * Converts between byte sequences and spaced, upper-case hex text, so that tests can compare whole
 * frames and show readable differences.
 */
#pragma once

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace sonvirelle::testing {

// "F0 43 10 63" <-> bytes, so expected frames read as they are written in protocol tables.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(token, nullptr, 16)));
    }
    return bytes;
}

template <typename Bytes> std::string ToHex(const Bytes& bytes) {
    std::ostringstream out;
    out << std::uppercase << std::hex << std::setfill('0');
    bool first = true;
    for (auto byte : bytes) {
        // The cast makes the stream print a number instead of a character, and setw is repeated
        // because it applies to the next item only.
        out << (first ? "" : " ") << std::setw(2) << static_cast<int>(byte);
        first = false;
    }
    return out.str();
}

} // namespace sonvirelle::testing
