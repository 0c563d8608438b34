#pragma once

#include "BankPrompts.h"

#include <iostream>
#include <string>

namespace sonvirelle::cli {

// Messages go to standard error, after the program's name and the file they are about; the
// overwrite question is answered by --force alone, since a script has no one to ask.
class TerminalPrompts : public BankPrompts {
public:
    explicit TerminalPrompts(bool force) : Force(force) {}

    bool Failed = false;
    // The file being read or written, named before each message.
    std::string File;

    void ShowBankError(const std::string& text) override {
        Failed = true;
        std::cerr << "sonvirelle-cli: " << (File.empty() ? std::string() : File + ": ") << text
                  << '\n';
    }

    bool ConfirmOverwrite(const std::string& fileName) override {
        if (!Force) {
            Failed = true;
            std::cerr << "File \"" << fileName
                      << "\" already exists! Overwrite? No (use --force)\n";
        }
        return Force;
    }

private:
    bool Force;
};

} // namespace sonvirelle::cli
