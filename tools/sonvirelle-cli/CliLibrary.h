#pragma once

#include "CliOptions.h"

#include <ostream>

namespace sonvirelle::cli {

// The library commands, on the editor's own library database.
int RunLibraryAdd(const CliOptions& options, std::ostream& out);
int RunLibrarySearch(const CliOptions& options, std::ostream& out);
int RunLibraryExport(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
