#pragma once

#include "CliOptions.h"

#include <ostream>

namespace sonvirelle::cli {

// The library commands, on the editor's own library database.
int RunLibraryAdd(const CliOptions& options, std::ostream& out);
int RunLibrarySearch(const CliOptions& options, std::ostream& out);
int RunLibraryExport(const CliOptions& options, std::ostream& out);
// The set lists of the library: their names, one's entries, one's performances as a bank file.
int RunSetListList(const CliOptions& options, std::ostream& out);
int RunSetListShow(const CliOptions& options, std::ostream& out);
int RunSetListExport(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
