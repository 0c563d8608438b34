#pragma once

// Performances and files for the library's tests, written by the bank the editor saves with.

#include "BankFileFormat.h"
#include "TPerfBank.h"

#include <QString>

#include <ostream>
#include <string>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sonvirelle::testing {

// InitPerf under another name and category; `variant` changes a sound byte so that two
// performances of one name still differ.
inline PerformanceRecord NamedPerformance(const std::string& name, int category, int variant = 0) {
    PerformanceRecord record = MakeInitPerf();
    for (std::size_t i = 0; i < NameLength; ++i) {
        record[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
    record[8] = static_cast<std::uint8_t>(category);
    record[LayerOffset(1) + 5] = static_cast<std::uint8_t>(variant & 0x7F);
    return record;
}

// A bank holding the given performances from slot 0 on and nothing after them.
class BankWriter {
public:
    explicit BankWriter(std::initializer_list<PerformanceRecord> records) {
        PerformanceRecord empty{};
        for (int slot = 0; slot < BankSize; ++slot) {
            Bank.CopyIn(slot, empty);
        }
        int slot = 0;
        for (const PerformanceRecord& record : records) {
            Bank.CopyIn(slot++, record);
        }
    }
    bool SaveBank(const QString& path) { return Bank.SaveBankFile(path.toStdString(), false, 0); }
    bool SaveMidi(const QString& path, int userBank) {
        return Bank.SaveBankFile(path.toStdString(), true, userBank);
    }
    bool SavePerformance(const QString& path, int slot, int kind) {
        return Bank.SavePerformanceFile(slot, path.toStdString(), kind);
    }

    BankWorkspace Workspace;
    TPerfBank Bank{nullptr, Workspace};
};

} // namespace sonvirelle::testing
