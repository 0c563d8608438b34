#include "ProgramSession.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace sonvirelle::e2e {
namespace {

// EXIT while the library reads a folder of large captures (cut-off dumps: runs of F0 bytes): the
// window goes and the process with it, however much of the folder is left.
TEST_F(ProgramSession, ExitDuringALibraryImportEndsTheProgramWithinASecond) {
    const std::filesystem::path captures = Folder / "captures";
    std::filesystem::create_directories(captures);
    {
        std::ofstream capture(captures / "0.syx", std::ios::binary);
        capture << std::string(4 * 1024 * 1024 - 1, '\xF0') << '\xF7';
    }
    for (int i = 1; i < 150; ++i) {
        std::filesystem::create_hard_link(captures / "0.syx",
                                          captures / (std::to_string(i) + ".syx"));
    }
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    Do("key Ctrl+L");
    ChooseFile("ImportFolder", captures);
    ASSERT_TRUE(WaitFor(
        [&] { return Value("LibraryCount").find(" of 150 files") != std::string::npos; }, 10s))
        << "the import is reading the captures";

    const auto pressed = std::chrono::steady_clock::now();
    EXPECT_EQ(ExitWithButton(), 0);
    const auto exitTime = std::chrono::steady_clock::now() - pressed;
    RecordProperty(
        "ExitMilliseconds",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(exitTime).count()));
    EXPECT_LT(exitTime, 1s);
}

} // namespace
} // namespace sonvirelle::e2e
