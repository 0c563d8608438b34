#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sonvirelle {

// Whole-file reads and writes for the bank files. A file is read into memory and checked there
// before anything is taken from it; a file is written beside its target and renamed over it only
// once every byte is on disk, so a failed save never destroys the old file. The temporary files
// a killed save left beside the same target are removed at its next save.

enum class FileStatus { Done, OpenFailed, TransferFailed };

struct FileReadResult {
    FileStatus status = FileStatus::OpenFailed;
    std::vector<std::uint8_t> bytes;
    std::string error; // the system's text for a failed read
};

struct FileWriteResult {
    FileStatus status = FileStatus::OpenFailed;
    std::string error; // the system's text for a failed write or rename
};

// Reads at most limit + 1 bytes, so a file larger than limit shows as such without being read
// whole.
FileReadResult ReadFileUpTo(const std::string& fileName, std::size_t limit);

FileWriteResult WriteFileAtomically(const std::string& fileName,
                                    std::span<const std::uint8_t> bytes);

bool FileExists(const std::string& fileName);

} // namespace sonvirelle
