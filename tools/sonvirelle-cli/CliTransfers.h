#pragma once

#include "CliOptions.h"

#include <ostream>

namespace sonvirelle::cli {

// The commands that talk to the instrument over MIDI.
int RunPorts(const CliOptions& options, std::ostream& out);
int RunReceive(const CliOptions& options, std::ostream& out);
int RunSend(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
