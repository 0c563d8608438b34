#pragma once

#include "BankPrompts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace sonvirelle::fuzz {

// The loaders read files by name, so each input is written to one scratch file per process and
// loaded from there. The file lives in memory-backed /dev/shm when there is one.
class FuzzFile {
public:
    FuzzFile(const std::string& role, const std::string& extension) {
        const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        Name = folder + "/sonvirelle-fuzz-" + std::to_string(::getpid()) + "-" + role + extension;
    }
    ~FuzzFile() { std::remove(Name.c_str()); }

    const std::string& Path() const { return Name; }

    const std::string& Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(Name.c_str(), "wb");
        if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
            std::abort(); // the harness itself failed, not the code under test
        }
        return Name;
    }

private:
    std::string Name;
};

// Records the messages a loader shows; a fuzzed load must not ask to overwrite anything.
class SilentPrompts : public BankPrompts {
public:
    int Errors = 0;
    void ShowBankError(const std::string&) override { ++Errors; }
    bool ConfirmOverwrite(const std::string&) override { std::abort(); }
};

} // namespace sonvirelle::fuzz
