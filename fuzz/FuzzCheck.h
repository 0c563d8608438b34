#pragma once

#include <cstdlib>

namespace sonvirelle::fuzz {

// A broken promise of the code under test: stops the run so libFuzzer keeps the input.
inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace sonvirelle::fuzz
