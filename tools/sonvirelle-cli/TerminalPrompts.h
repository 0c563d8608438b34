#pragma once

#include "BankPrompts.h"

#include <iostream>

namespace sonvirelle::cli {

// Messages go to standard error; the overwrite question is answered by --force alone, since a
// script has no one to ask.
class TerminalPrompts : public BankPrompts {
public:
    explicit TerminalPrompts(bool force) : Force(force) {}

    bool Failed = false;

    void ShowBankError(const std::string& text) override {
        Failed = true;
        std::cerr << text << '\n';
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
