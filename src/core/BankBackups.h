#pragma once

#include "TPerfBank.h"

#include <chrono>
#include <filesystem>

namespace sonvirelle {

// Backups of what a send is about to overwrite on the instrument: one bank file per send, named
// after the user bank and the time ("User-2-20261215-221503-042.SPB"), the newest ones kept.
class BankBackups {
public:
    static constexpr int Kept = 50;

    explicit BankBackups(std::filesystem::path folder) : Folder(std::move(folder)) {}

    // Writes backup as a new file in the folder (made if missing) and removes the oldest
    // backups of that user bank beyond Kept. Nothing of the folder is touched on failure.
    bool Save(TPerfBank& backup, int userBank,
              std::chrono::system_clock::time_point when = std::chrono::system_clock::now()) const;

    const std::filesystem::path& Where() const { return Folder; }

private:
    std::filesystem::path Folder;
};

} // namespace sonvirelle
