#pragma once

#include "CliOptions.h"

#include <ostream>

namespace sonvirelle::cli {

// randomize, morph and explore: the editor's exploring, written to files. Every argument is
// checked before anything is written; bad input is a usage error (exit 2).
int RunRandomize(const CliOptions& options, std::ostream& out);
int RunMorph(const CliOptions& options, std::ostream& out);
int RunExplore(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
