#pragma once

// The performance library: every performance the editor has seen, kept once by its content in
// an SQLite database, with where and when it was seen and what the user noted about it. The
// store and the import need no window, so the command-line tool shares them with the editor;
// the library window lives beside them in its own target.

#include "PerformanceRecord.h"

#include <stop_token>
#include <string>
#include <vector>

namespace sonvirelle {

// One performance found in a file: its bytes and its slot 0..127, or -1 when the file holds a
// single performance.
struct FoundPerformance {
    PerformanceRecord Record{};
    int Slot = -1;
};

struct PerformanceFileContents {
    std::vector<FoundPerformance> Performances;
    std::string Error; // why nothing could be taken from the file; empty when read
};

// Bank (.SPB), performance (.SPF), SysEx (.SYX) and Standard MIDI (.MID) files, by extension in
// any case.
bool IsPerformanceFileName(const std::string& fileName);

// Every non-empty performance a file holds. Bank and performance files, and SysEx files of one
// edit-buffer performance, are read as the editor loads them; other SysEx files and MIDI files
// are searched for the instrument's bulk dumps, and each user-bank slot or edit buffer that has
// its seven blocks with valid check bytes is taken. Reading takes time in proportion to the
// file's size. A stop requested meanwhile, from another thread, ends the search of a SysEx or
// MIDI file within milliseconds; whatever is returned then is incomplete and to be dropped.
PerformanceFileContents ReadPerformances(const std::string& fileName,
                                         const std::stop_token& stop = {});

} // namespace sonvirelle
