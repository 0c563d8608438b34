#pragma once

#include "CliOptions.h"
#include "PerformanceRecord.h"

#include <optional>
#include <ostream>
#include <string>

namespace sonvirelle::cli {

// Exit codes: 0 done, 1 the operation failed (its message is on standard error), 2 wrong usage
// (thrown as UsageError).
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// A performance the command line names: a performance or SysEx file, or slot N of a bank file
// written BANK.SPB:N. Problems are told on standard error; nothing when there was one.
std::optional<PerformanceRecord> ReadPerformance(const std::string& argument);

int RunCommand(const CliOptions& options, std::ostream& out);

} // namespace sonvirelle::cli
