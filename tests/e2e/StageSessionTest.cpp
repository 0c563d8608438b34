#include "ProgramSession.h"

#include "TPerfBank.h"

#include <filesystem>
#include <string>

namespace sonvirelle::e2e {
namespace {

// A set list made in the library window with the keyboard, played on stage: the pedal keys step
// through it and the instrument holds each performance in turn; Escape leaves, F11 comes back.
TEST_F(ProgramSession, APedalStepsThroughASetListOnStageAndTheInstrumentHoldsEachInTurn) {
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    const char* names[] = {"Organ 1", "Str Pad", "Brass Up"};
    for (int slot = 0; slot < 3; ++slot) {
        bank.SetPerfName(slot, names[slot]);
        bank.SetLFOSpeed(slot, 1, false, 20 + 30 * slot);
    }
    PerformanceRecord sounds[3];
    for (int slot = 0; slot < 3; ++slot) {
        bank.CopyOut(slot, sounds[slot]);
    }
    const std::filesystem::path bankFile = Folder / "live.SPB";
    ASSERT_TRUE(bank.SaveBankFile(bankFile.string(), false, 1));
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram({bankFile.string()}));
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    ASSERT_TRUE(WaitForValue("Bank1NameLabel", "live.SPB"));

    // The library keeps the loaded bank; by name: Brass Up, InitPerf, Organ 1, Str Pad.
    Do("key Ctrl+L");
    ASSERT_TRUE(WaitFor([&] { return Value("LibraryCount").find("4 found") == 0; }, 10s))
        << Value("LibraryCount");
    Do("click NewSetList");
    ASSERT_TRUE(WaitForModal("QInputDialog"));
    Do("type Friday");
    Do("key Return");
    ASSERT_TRUE(WaitFor([&] { return NoDialog(); }, 5s));
    Do("activate Library"); // the closed dialog leaves no window active offscreen
    for (const int row : {2, 3, 0}) {
        Do("click LibraryList row " + std::to_string(row));
        Do("key Insert");
    }
    ASSERT_TRUE(WaitForValue("SetListEntries row 2", "  3  Brass Up", 5s))
        << Value("SetListEntries row 0");
    EXPECT_EQ(Value("SetListEntries row 0"), "  1  Organ 1");
    Shot("set-list", "Library");

    // Play on stage: the first entry goes to the edit buffer at once.
    Do("click PlayOnStage");
    ASSERT_TRUE(WaitFor([&] { return Emulator->EditBuffer() == sounds[0]; }, 10s));
    Shot("stage-view", "StageView");
    const struct {
        const char* key;
        int sound;
    } steps[] = {{"Space", 1}, {"Right", 2}, {"PgDown", 2}, {"Left", 1}, {"PgUp", 0}, {"Space", 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        Do("activate StageView");
        Do(std::string("key ") + step.key);
        EXPECT_TRUE(WaitFor([&] { return Emulator->EditBuffer() == sounds[step.sound]; }, 10s));
        EXPECT_TRUE(WaitFor([&] { return Perf() == sounds[step.sound]; }, 5s))
            << "the edited performance holds it too";
    }

    // Escape leaves; F11 on the editor brings the set back where it was, and the pedal goes on.
    Do("activate StageView");
    Do("key Escape");
    ASSERT_TRUE(WaitFor([&] { return Ask("activate StageView").rfind("ok", 0) != 0; }, 5s))
        << "the stage view is hidden";
    Do("activate");
    Do("key F11");
    ASSERT_TRUE(WaitFor([&] { return Ask("activate StageView").rfind("ok", 0) == 0; }, 5s));
    Do("key PgDown");
    EXPECT_TRUE(WaitFor([&] { return Emulator->EditBuffer() == sounds[2]; }, 10s));
    Do("activate StageView");
    Do("key Escape");
    EXPECT_EQ(ExitWithButton(), 0);
    EXPECT_NE(PreferencesText().find("StageSetList="), std::string::npos)
        << "the set played is kept for F11 at the next start";
}

} // namespace
} // namespace sonvirelle::e2e
