#pragma once

#include "CliOptions.h"

#include <ostream>

namespace sonvirelle::cli {

// Exit codes: 0 done, 1 the operation failed (its message is on standard error), 2 wrong usage
// (thrown as UsageError).
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

int RunCommand(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
