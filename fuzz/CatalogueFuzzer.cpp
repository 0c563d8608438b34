// The voice-name catalogue: any text reads into bank lists and voice lists of at least 128
// lines without failing.

#include "VoiceCatalogue.h"

#include <cstdlib>
#include <string_view>

using namespace sonvirelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const VoiceCatalogue catalogue(
        IniFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size)));
    std::vector<std::string> names;
    std::vector<std::string> keys;
    catalogue.ReadVoiceBanks(true, names);
    catalogue.ReadVoiceBanks(false, keys);
    if (names.size() != keys.size()) {
        std::abort();
    }
    for (const std::string& key : keys) {
        std::vector<std::string> voices;
        catalogue.ReadVoicePatches(key, voices);
        if (voices.size() < VoiceCatalogue::VoicesPerBank) {
            std::abort();
        }
        VoiceBankCode(key);
    }
    return 0;
}
