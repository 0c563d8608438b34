#pragma once

// A small tmpfs of our own, to be filled up or made read-only, as a disk that runs full or
// fails; a process that may not mount gets the reason and skips its test.

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/mount.h>

namespace sonvirelle::testing {

class ScratchDisk {
public:
    explicit ScratchDisk(const QString& folder, const std::string& size = "64k")
        : Path(folder.toStdString()) {
        QDir().mkpath(folder);
        const std::string options = "size=" + size;
        if (::mount("tmpfs", Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            Refusal = std::strerror(errno);
        }
    }
    ~ScratchDisk() {
        if (Refusal.empty()) {
            ::umount2(Path.c_str(), MNT_DETACH);
        }
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    const std::string& MountRefused() const { return Refusal; }
    bool MakeReadOnly() {
        return ::mount(nullptr, Path.c_str(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    // Writes a filler file until no block is left.
    void Fill(const QString& filler) {
        std::ofstream file(filler.toStdString(), std::ios::binary);
        const std::string block(4096, 'x');
        while (file.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               file.flush()) {
        }
    }

private:
    std::string Path;
    std::string Refusal;
};

} // namespace sonvirelle::testing
