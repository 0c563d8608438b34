#pragma once

#include "CliOptions.h"

#include <ostream>

namespace sonvirelle::cli {

// Prints every message from the chosen input as the decoder's line until SIGINT or SIGTERM.
int RunMonitor(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
