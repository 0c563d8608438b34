// Any bytes handed to the decoder as one message: it never crashes, always says something, in
// printable characters only (the line goes to a terminal and a list), names the class a monitor
// filters by consistently, and its hex reads back as the same bytes.
// Input: the bytes of one message.

#include "FuzzCheck.h"
#include "MessageDecoder.h"

#include <algorithm>

using namespace sonvirelle;
using sonvirelle::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> message(data, size);
    const DecodedMessage decoded = DecodeMessage(message);
    Check(!decoded.Line.empty());
    for (const char c : decoded.Line) {
        Check(c >= 0x20 && c < 0x7F);
    }
    Check(decoded.Kind == ClassifyMessage(message));
    const auto bytes = ParseHexText(HexText(message));
    Check(bytes && std::equal(bytes->begin(), bytes->end(), message.begin(), message.end()));
    return 0;
}
