// Writes a bank file whose listing the package test knows: "Grand" (Pf) in slot 1, "Deep Sub"
// (Ba) in slot 2, the rest empty.
//   install_write_test_bank FILE

#include "BankWorkspace.h"
#include "TPerfBank.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: install_write_test_bank FILE\n", stderr);
        return 2;
    }
    using namespace sonvirelle;
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    for (int perf = 2; perf < BankSize; ++perf) {
        bank.InitPerformance(perf, true);
    }
    bank.SetPerfName(0, "Grand");
    bank.SetCategory(0, 1);
    bank.SetPerfName(1, "Deep Sub");
    bank.SetCategory(1, 5);
    return bank.SaveBankFile(argv[1], false, 1) ? 0 : 1;
}
