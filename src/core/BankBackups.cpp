/*
 * Writes a bank to a time-stamped file and then prunes the older files of the same user bank,
 * relying on the file names alone for both owner and age.
 */
#include "BankBackups.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace sonvirelle {

namespace fs = std::filesystem;

namespace {

std::string TimeStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    // Adding 1000 and dropping the first digit keeps leading zeros: 42 becomes 1042, then "042".
    const std::string fraction = std::to_string(1000 + millis).substr(1);
    return std::string(text) + "-" + fraction;
}

} // namespace

bool BankBackups::Save(TPerfBank& backup, int userBank,
                       std::chrono::system_clock::time_point when) const {
    std::error_code error;
    fs::create_directories(Folder, error);
    if (error) {
        return false;
    }
    // The closing hyphen keeps user bank 1 from matching the files of a user bank 10.
    const std::string prefix = "User-" + std::to_string(userBank) + "-";
    const fs::path file = Folder / (prefix + TimeStamp(when) + ".SPB");
    // A second save of this user bank within the same millisecond gets the same name and fails
    // instead of replacing the first.
    if (fs::exists(file) || !backup.SaveBankFile(file.string(), false, 0)) {
        return false;
    }
    // The names sort by time, so the oldest come first.
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(Folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.starts_with(prefix) && name.ends_with(".SPB")) {
            backups.push_back(entry.path());
        }
    }
    std::ranges::sort(backups);
    // Adding Kept to i avoids an unsigned underflow with fewer files; with 52 files, indexes 0 and
    // 1 go.
    for (std::size_t i = 0; i + Kept < backups.size(); ++i) {
        fs::remove(backups[i], error);
    }
    return true;
}

} // namespace sonvirelle
