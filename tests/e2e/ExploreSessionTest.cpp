// Exploring in the running program, driven through its automation hook with real mouse and key
// events: a morph drag and a climb round reach the emulator over JACK, and Ctrl+Z puts the sound
// back on it.

#include "ProgramSession.h"

namespace sonvirelle::e2e {
namespace {

TEST_F(ProgramSession, ExploringReachesTheInstrumentAndCtrlZPutsTheSoundBack) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    const PerformanceRecord start = Perf();

    // Morph: A is the edit as it starts, B the edit with its filter turned down.
    Do("key Ctrl+E");
    Do("click ExploreTabs 140 10"); // the Morph tab
    Do("click CornerA");
    Do("key Down");
    Do("key Return");
    Do("activate");
    Do("drag PotiLPFCutoff 0 40");
    ASSERT_TRUE(WaitFor([&] { return Perf() != start; }, 5s));
    const PerformanceRecord turned = Perf();
    Do("activate Explore");
    Do("click CornerB");
    Do("key Down");
    Do("key Return");
    Do("drag MorphSlider -150 0");
    EXPECT_TRUE(WaitFor([&] { return Perf() != turned && Perf() != start; }, 5s));
    ExpectHeard(EditBufferFollows(), "the drag's last position on the emulator");
    Do("key Ctrl+Z");
    EXPECT_TRUE(WaitFor([&] { return Perf() == turned; }, 5s));
    ExpectHeard(EditBufferFollows(), "the sound before the drag back on the emulator");

    // Climb: a candidate played, two favourites, the next round and one of its children.
    Do("click ExploreTabs 210 10"); // the Climb tab
    Do("click NewClimb");
    Do("click Candidate5");
    Do("click Favourite5");
    Do("click Favourite9");
    Do("click NextRound");
    Do("key 7");
    EXPECT_TRUE(WaitFor([&] { return Perf() != turned; }, 5s));
    ExpectHeard(EditBufferFollows(), "the candidate on the emulator");
    Do("key Ctrl+Z");
    Do("key Ctrl+Z");
    EXPECT_TRUE(WaitFor([&] { return Perf() == turned; }, 5s));
    ExpectHeard(EditBufferFollows(), "the sound before the climb back on the emulator");
    Shot("explore-climb");
}

} // namespace
} // namespace sonvirelle::e2e
