#include "FileAccess.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvirelle {

namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

// Closes a descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : Fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    int Get() const { return Fd; }
    // Closes now and reports whether the close succeeded (it can report a late write error).
    bool Close() {
        const int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0;
    }

private:
    int Fd;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Saving through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& fileName) {
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return fileName;
}

constexpr std::string_view TemporaryMark = ".tmp-";

// A new name beside the target; O_EXCL makes sure it is ours alone.
int CreateTemporary(const std::string& target, std::string& temporaryName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = target + std::string(TemporaryMark) + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1));
        const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The process that wrote a temporary file named "<target>.tmp-PID-N"; 0 for any other name.
pid_t WriterOfTemporary(std::string_view name, std::string_view targetName) {
    if (!name.starts_with(targetName) ||
        !name.substr(targetName.size()).starts_with(TemporaryMark)) {
        return 0;
    }
    const std::string_view rest = name.substr(targetName.size() + TemporaryMark.size());
    pid_t pid = 0;
    const auto [dash, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc{} || pid <= 0 || dash == rest.data() + rest.size() || *dash != '-') {
        return 0;
    }
    const std::string_view counter = rest.substr(static_cast<std::size_t>(dash - rest.data()) + 1);
    const bool digits =
        !counter.empty() && counter.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? pid : 0;
}

// A process we may not signal still runs; only "no such process" means it has ended.
bool ProcessEnded(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A save killed between creating its temporary file and renaming it leaves the file behind.
// Those of ended processes are removed when the same file is saved again; a running process's
// temporary file may be a save in progress and is never touched.
void RemoveStaleTemporaries(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path targetPath(target);
    const std::string targetName = targetPath.filename().string();
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t writer = WriterOfTemporary(entry->path().filename().string(), targetName);
        std::error_code ignored; // a file that cannot be looked at or removed is left as it is
        if (writer != 0 &&
            fs::symlink_status(entry->path(), ignored).type() == fs::file_type::regular &&
            ProcessEnded(writer)) {
            fs::remove(entry->path(), ignored);
        }
    }
}

} // namespace

FileReadResult ReadFileUpTo(const std::string& fileName, std::size_t limit) {
    FileReadResult result;
    Descriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        return result;
    }
    result.bytes.resize(limit + 1);
    std::size_t total = 0;
    while (total < result.bytes.size()) {
        const ssize_t got =
            ::read(file.Get(), result.bytes.data() + total, result.bytes.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.status = FileStatus::TransferFailed;
            result.error = SystemError(errno);
            result.bytes.clear();
            return result;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    result.bytes.resize(total);
    result.status = FileStatus::Done;
    return result;
}

FileWriteResult WriteFileAtomically(const std::string& fileName,
                                    std::span<const std::uint8_t> bytes) {
    FileWriteResult result;
    const std::string target = ResolveTarget(fileName);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        return result;
    }
    RemoveStaleTemporaries(target);
    std::string temporaryName;
    Descriptor file(CreateTemporary(target, temporaryName));
    if (file.Get() < 0) {
        return result;
    }
    // The replacement keeps the permissions of the file it replaces.
    const bool written = (!replacing || ::fchmod(file.Get(), existing.st_mode & 07777) == 0) &&
                         WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && file.Close() &&
                         ::rename(temporaryName.c_str(), target.c_str()) == 0;
    if (!written) {
        const int error = errno;
        ::unlink(temporaryName.c_str());
        result.status = FileStatus::TransferFailed;
        result.error = SystemError(error);
        return result;
    }
    result.status = FileStatus::Done;
    return result;
}

bool FileExists(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0;
}

} // namespace sonvirelle
