/*
 * Checks undo and redo, the recovery of a session after a kill, and what a second start does while
 * an editor is running. The tests drive the real program with gestures, take snapshots of
 * performance records and compare later records with them. Effects arrive some time after a
 * gesture, so most checks poll with WaitFor instead of reading once. Where a test starts the
 * program again, the session left by the previous run is the starting point of the next, so the
 * order of edits, exits and kills matters.
 */
#include "ProgramSession.h"

#include "TPerfBank.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace sonvirelle::e2e {
namespace {

constexpr int CutoffByte = 84 + 17; // layer 1's filter cutoff

TEST_F(ProgramSession, KnobGesturesAndADropAreUndoneAndRedoneWithTheInstrumentFollowing) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    const PerformanceRecord original = Perf();
    std::vector<int> cutoffs;
    for (const char* gesture :
         {"drag PotiLPFCutoff 20 -20", "drag PotiLPFCutoff -10 10", "drag PotiLPFCutoff 5 5"}) {
        Do(gesture);
        // One value is kept per gesture, so that a later redo can be matched to the exact gesture
        // it brings back.
        cutoffs.push_back(Perf()[CutoffByte]);
    }
    ASSERT_NE(cutoffs[0], original[CutoffByte]);
    // Three undos for three drags: each drag has to count as one step, however many values it
    // passed through.
    for (int undo = 0; undo < 3; ++undo) {
        Do("key Ctrl+Z");
    }
    EXPECT_TRUE(WaitFor([&] { return Perf() == original; }, 5s));
    ExpectHeard(EditBufferFollows(), "the instrument has the original values back");
    // One redo after three undos leads to the first gesture's value, not to the last one's.
    Do("key Ctrl+Shift+Z");
    EXPECT_TRUE(WaitFor([&] { return Perf()[CutoffByte] == cutoffs[0]; }, 5s));
    ExpectHeard(EditBufferFollows(), "the instrument has the first gesture's value");

    Do("click BtnPageBank");
    // Taken before the drop overwrites the row, since the undo is checked against it.
    const PerformanceRecord target = Perf(2, 3);
    Do("drop Bank1Listview row 0 Bank2Listview row 3");
    ASSERT_TRUE(WaitFor([&] { return Perf(2, 3) == Perf(1, 0); }, 5s));
    Do("key Ctrl+Z");
    EXPECT_TRUE(WaitFor([&] { return Perf(2, 3) == target; }, 5s)) << "the drop undone";
    EXPECT_EQ(Fields("ok " + Value("Bank2Listview row 3")).at(2), "InitPerf");
    EXPECT_EQ(ExitWithButton(), 0);
}

TEST_F(ProgramSession, AnEditSurvivesAKillAndADamagedSessionIsSetAside) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    TypeName("Kept 01");
    Do("drag PotiLPFCutoff 20 -20");
    const PerformanceRecord edited = Perf();
    // SIGKILL gives the program no chance to save on its way out, so the edit has to be on disk by
    // the end of this pause.
    std::this_thread::sleep_for(1s);
    Hook.Disconnect();
    Program->Kill();

    // Another instrument state, so only the restored session can bring the edit back to it.
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return Perf() == edited; }, 10s)) << "the edit is back";
    EXPECT_TRUE(
        WaitFor([&] { return Value("LCDPerformance").find("Kept 01") != std::string::npos; }, 5s))
        << "and on screen once the status has gone";
    ExpectHeard(EditBufferFollows(), "the instrument has the restored performance");
    Hook.Disconnect();
    Program->Kill();

    const std::filesystem::path session = DataFolder() / "Orvanto" / "Sonvirelle" / "session";
    // Written after the kill, so that no running program can replace the damaged file with a good
    // session.
    std::ofstream(session / "session.svs", std::ios::trunc) << "damaged";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForModal("QMessageBox"));
    EXPECT_EQ(Modal().at(1), "Session");
    Do("press-button OK");
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    EXPECT_EQ(Perf(), MakeInitPerf()) << "the editor starts as usual";
    bool setAside = false;
    // The name is matched by its prefix alone; whatever follows "session-unreadable-" is left
    // open.
    for (const auto& entry : std::filesystem::directory_iterator(session)) {
        setAside |= entry.path().filename().string().rfind("session-unreadable-", 0) == 0;
    }
    EXPECT_TRUE(setAside);
    EXPECT_EQ(ExitWithButton(), 0);
}

// A second start on the same data folder, as a double click does, would write the session
// with its own banks over the first editor's work.
TEST_F(ProgramSession, ASecondStartBringsTheRunningEditorToTheFrontAndEndsWithNothingLost) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    Do("drag PotiLPFCutoff 20 -20");
    const PerformanceRecord edited = Perf();
    // The window has to be minimized first, or finding it "normal" later would prove nothing about
    // the second start.
    ASSERT_EQ(Fields(Ask("window minimize")).at(0), "minimized");

    ChildProcess second({SONVIRELLE_PROGRAM}, ProgramSettings(), Folder / "second-start.log");
    ASSERT_TRUE(second.Started());
    // Wait returns an empty optional if the process is still running after 30 seconds. That is
    // unequal to 0, so this fails on a hang as well as on a bad exit code.
    EXPECT_EQ(second.Wait(30s), 0) << "the second start ended\n" << second.Output();
    EXPECT_TRUE(WaitFor([&] { return Fields(Ask("window")).at(0) == "normal"; }, 5s))
        << "the running window came to the front";
    EXPECT_EQ(Perf(), edited);

    // A start with a file (an open from the file manager) hands it to the running editor,
    // which loads it as LOAD does: one step that Ctrl+Z takes back.
    BankWorkspace workspace;
    // The bank file is built in the test's own process; the name "Handed" in slot 0 makes its
    // first record recognisable in the editor.
    TPerfBank bank(nullptr, workspace);
    bank.SetPerfName(0, "Handed");
    const std::filesystem::path bankFile = Folder / "handed.SPB";
    ASSERT_TRUE(bank.SaveBankFile(bankFile.string(), false, 1));
    ChildProcess opener({SONVIRELLE_PROGRAM, bankFile.string()}, ProgramSettings(),
                        Folder / "opener-start.log");
    EXPECT_EQ(opener.Wait(30s), 0) << opener.Output();
    EXPECT_TRUE(WaitForValue("Bank1NameLabel", "handed.SPB"));
    const PerformanceRecord handed = Perf();
    EXPECT_EQ(std::string(handed.begin(), handed.begin() + 6), "Handed");
    Do("key Ctrl+Z");
    EXPECT_TRUE(WaitFor([&] { return Perf() == edited; }, 5s)) << "the edit is one undo away";
    // The program exits with the load undone, so the session it leaves holds the edit and not the
    // handed bank.
    EXPECT_EQ(ExitWithButton(), 0);

    // The first start opens its file itself, once the session is back.
    ASSERT_NO_FATAL_FAILURE(StartProgram({bankFile.string()}));
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    EXPECT_TRUE(WaitForValue("Bank1NameLabel", "handed.SPB"));
    EXPECT_EQ(Perf(), handed);
    // Reaching the edit with one undo shows that the session was restored first and the file
    // loaded on top of it as a single step.
    Do("key Ctrl+Z");
    EXPECT_TRUE(WaitFor([&] { return Perf() == edited; }, 5s)) << "the session kept the edit";
    EXPECT_EQ(ExitWithButton(), 0);
}

} // namespace
} // namespace sonvirelle::e2e
