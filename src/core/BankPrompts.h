#pragma once

#include <string>

namespace sonvirelle {

// What a bank asks of the user: it reports errors and asks before overwriting a file. The window
// answers with message boxes, the command-line tool on the terminal, tests with a scripted fake.
class BankPrompts {
public:
    virtual ~BankPrompts() = default;

    // An error message box with the caption "BankError".
    virtual void ShowBankError(const std::string& text) = 0;

    // A Yes/No question with the caption "File exists"; true for Yes. The question's text is
    // OverwriteQuestion(fileName).
    virtual bool ConfirmOverwrite(const std::string& fileName) = 0;
};

inline constexpr const char* BankErrorCaption = "BankError";
inline constexpr const char* FileExistsCaption = "File exists";

inline std::string OverwriteQuestion(const std::string& fileName) {
    return "File \"" + fileName + "\"\r\nalready exists! Overwrite?";
}

} // namespace sonvirelle
