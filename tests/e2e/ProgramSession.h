#pragma once

// The editor program as a user starts it, offscreen, against the zq4n emulator over the JACK
// server of the test run: its preferences file written beforehand, its windows driven through
// the automation socket with real mouse and key events, and the emulator's memory read back.

#include "ChildProcess.h"
#include "EmulatorProgram.h"
#include "HookClient.h"
#include "JackOverruns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sonvirelle::e2e {

using namespace std::chrono_literals;

// Waits until condition holds, looking every 50 ms.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience);

// A reply's fields: "ok a | b | c" gives {"a", "b", "c"}.
std::vector<std::string> Fields(const std::string& reply);

class ProgramSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The emulator under a name of its own; user banks as given, or the default performance;
    // faults are more options of the program.
    void StartEmulator(const UserBankMemory* userBank1 = nullptr,
                       const UserBankMemory* userBank2 = nullptr,
                       const std::vector<std::string>& faults = {});
    // The preferences file the program reads at its start, group "Zq4n".
    void WritePreferences(const std::map<std::string, std::string>& values);
    std::string PreferencesText() const;
    // Preferences that open the emulator for both directions.
    void UseEmulatorDevices();

    // Starts the program, with files to open when given, and connects to its automation socket
    // once its window is up.
    void StartProgram(const std::vector<std::string>& files = {});
    // Ends the program with its EXIT button; the program's exit code.
    int ExitWithButton();

    std::string Ask(const std::string& command);
    // A gesture that must be taken ("ok"), once it has been carried out or waits in the dialog
    // or popup list it opened.
    void Do(const std::string& command);
    // What a control shows, without the "ok".
    std::string Value(const std::string& control);
    bool WaitForValue(const std::string& control, const std::string& expected,
                      std::chrono::milliseconds patience = 10s);
    // The first field of "status": "enabled idle", "disabled receiving", ...
    std::string WindowState();
    // The performance record of a slot as the program holds it; bank 0 is the one being edited.
    PerformanceRecord Perf(int bank = 0, int slot = 0);
    // The emulator's edit buffer has become the performance being edited.
    bool EditBufferFollows(std::chrono::milliseconds patience = 10s);
    // A check of what crossed JACK: a failure, unless the server reported an overrun during the
    // test, which can drop a MIDI event; then only a note.
    void ExpectHeard(bool heard, const std::string& what);
    // The open popup list's items and the active dialog's fields.
    std::vector<std::string> PopupItems();
    std::vector<std::string> Modal();
    bool NoDialog() { return Modal() == std::vector<std::string>{"none"}; }
    // Waits for a dialog of that class to be open.
    bool WaitForModal(const std::string& className, std::chrono::milliseconds patience = 10s);
    // Presses a button that opens a file dialog and waits for the dialog.
    bool OpenFileDialog(const std::string& button);
    // The same, then the file's path typed into the dialog and confirmed.
    void ChooseFile(const std::string& button, const std::filesystem::path& file);
    // Picks the popup item `index` (from 0) of the list a button opens; its text.
    std::string PickFromPopup(const std::string& button, std::size_t index);
    // Types a performance name on the display as a user does: the name button, the old name
    // erased with Backspace, the new one typed, Return.
    void TypeName(const std::string& name);
    // A screenshot of the window (or the open dialog), or of the window of that name, under
    // SONVIRELLE_SHOTS, else the scratch folder.
    void Shot(const std::string& name, const std::string& window = {});

    std::filesystem::path Folder;
    std::unique_ptr<EmulatorProgram> Emulator;
    std::unique_ptr<ChildProcess> Program;
    HookClient Hook;
    std::filesystem::path HookSocket;
    std::unique_ptr<JackOverruns> Overruns;
    // The program's application data (its session, backups/ and the copies of files saved
    // over) is under Orvanto/Sonvirelle in it.
    std::filesystem::path DataFolder() const { return Folder / "data"; }
    // The settings a start of the program gets: offscreen, JACK, this test's own folders.
    std::vector<std::string> ProgramSettings() const;

private:
    std::filesystem::path ConfigFolder() const { return Folder / "config"; }
    int Starts = 0;
};

} // namespace sonvirelle::e2e
