/*
 * Runs the editor as a child process against an emulated instrument and drives it through text
 * commands on a socket. A test calls StartEmulator, then UseEmulatorDevices, then StartProgram,
 * because the preferences name the emulator's device and must exist before the program reads them.
 * After that, gestures go through Do, which waits for the program to be idle, and state is read
 * back through replies that Fields splits. Waiting is done by polling through WaitFor. Logs,
 * sockets, preferences and emulator state live in one scratch folder per test, which TearDown
 * deletes last.
 */
#include "ProgramSession.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

namespace sonvirelle::e2e {

namespace {

constexpr std::string_view OkPrefix = "ok";

std::string Tail(const std::string& text, std::size_t characters = 6000) {
    return text.size() > characters ? text.substr(text.size() - characters) : text;
}

} // namespace

// The condition is checked before the deadline, so it runs at least once even with zero patience.
// A slow condition is not interrupted, so the call can last longer than patience.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A refused reply gives an empty vector, while a bare "ok" gives one empty field, so callers can
// tell the two apart. For "ok a | b" the text is "a | b": the bar is found at 1, "a" is stored,
// start becomes 4 and the rest, "b", is added after the loop.
std::vector<std::string> Fields(const std::string& reply) {
    std::vector<std::string> fields;
    if (reply.rfind(OkPrefix, 0) != 0) {
        return fields;
    }
    const std::string text = reply.size() > 3 ? reply.substr(3) : std::string();
    std::size_t start = 0;
    for (std::size_t bar = text.find(" | "); bar != std::string::npos;
         bar = text.find(" | ", start)) {
        fields.push_back(text.substr(start, bar - start));
        start = bar + 3;
    }
    fields.push_back(text.substr(start));
    return fields;
}

void ProgramSession::SetUp() {
    // Skipping returns from SetUp with Folder still empty. GoogleTest runs TearDown even then,
    // which is why it checks Folder and both processes before using them.
    if (std::getenv("JACK_DEFAULT_SERVER") == nullptr &&
        std::getenv("SONVIRELLE_PIPEWIRE") == nullptr) {
        GTEST_SKIP() << "needs the private JACK server of scripts/test.sh (JACK_DEFAULT_SERVER) "
                        "or the private PipeWire of tests/e2e/with-pipewire.sh";
    }
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sonvirelle-e2e.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    Folder = pattern;
    Overruns = std::make_unique<JackOverruns>();
    std::filesystem::create_directories(ConfigFolder() / "Orvanto");
}

void ProgramSession::TearDown() {
    Hook.Disconnect();
    // The output has to be printed before the resets below, which destroy the objects that hold
    // it.
    if (HasFailure()) {
        if (Program) {
            std::cerr << "--- the program's output ---\n" << Tail(Program->Output()) << '\n';
        }
        if (Emulator) {
            std::cerr << "--- the emulator's output ---\n" << Tail(Emulator->Output()) << '\n';
        }
    }
    Program.reset();
    Emulator.reset();
    if (!Folder.empty()) {
        std::filesystem::remove_all(Folder);
    }
}

void ProgramSession::StartEmulator(const UserBankMemory* userBank1, const UserBankMemory* userBank2,
                                   const std::vector<std::string>& faults) {
    // Shared by the tests of one process, so a second emulator in the same test gets a new name
    // too. A folder ending in ".Ab12Cd" gives "zq4n-e2e-Ab12Cd-1" for the first one.
    static int counter = 0;
    // The scratch folder's random part keeps the name unique on a server other runs share.
    // The scratch folder's random part keeps the name unique on a server other runs share.
    const std::string name =
        "zq4n-e2e-" + Folder.extension().string().substr(1) + "-" + std::to_string(++counter);
    // The state file holds both banks, so a bank that was not given is filled with the initial
    // performance. With neither given, no file is written.
    if (userBank1 != nullptr || userBank2 != nullptr) {
        UserBankMemory initial;
        initial.fill(MakeInitPerf());
        EmulatorProgram::WriteState(Folder / (name + ".state"),
                                    userBank1 != nullptr ? *userBank1 : initial,
                                    userBank2 != nullptr ? *userBank2 : initial);
    }
    Emulator = std::make_unique<EmulatorProgram>(Folder, name, faults);
    ASSERT_TRUE(Emulator->Ready()) << Emulator->Output();
}

void ProgramSession::WritePreferences(const std::map<std::string, std::string>& values) {
    // Truncating means each call replaces the whole file; values from an earlier call are lost
    // unless passed again.
    std::ofstream file(ConfigFolder() / "Orvanto" / "Sonvirelle.conf", std::ios::trunc);
    file << "[Zq4n]\n";
    for (const auto& [name, value] : values) {
        file << name << '=' << value << '\n';
    }
}

std::string ProgramSession::PreferencesText() const {
    std::ifstream file(ConfigFolder() / "Orvanto" / "Sonvirelle.conf");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Needs StartEmulator first, since it dereferences Emulator.
void ProgramSession::UseEmulatorDevices() {
    WritePreferences({{"MidiInDevice", Emulator->Device()}, {"MidiOutDevice", Emulator->Device()}});
}

std::vector<std::string> ProgramSession::ProgramSettings() const {
    return {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + ConfigFolder().string(),
            "XDG_DATA_HOME=" + DataFolder().string(), "SONVIRELLE_MIDI_API=jack"};
}

void ProgramSession::StartProgram(const std::vector<std::string>& files) {
    // Numbering each start keeps a restarted program from reusing the socket path or the log of
    // the one before.
    HookSocket = Folder / ("hook-" + std::to_string(++Starts));
    const std::string socket = HookSocket.string();
    std::vector<std::string> settings = ProgramSettings();
    settings.push_back("SONVIRELLE_AUTOMATION_SOCKET=" + socket);
    std::vector<std::string> arguments = {SONVIRELLE_PROGRAM};
    arguments.insert(arguments.end(), files.begin(), files.end());
    Program = std::make_unique<ChildProcess>(
        arguments, settings, Folder / ("program-" + std::to_string(Starts) + ".log"));
    ASSERT_TRUE(Program->Started());
    ASSERT_TRUE(Hook.Connect(socket, 60s, [&] { return Program->Running(); }))
        << "the program did not open its automation socket\n"
        << Program->Output();
    // The window shows while the instrument's start-up pause runs and takes input after it, as a
    // user sees it become ready.
    WaitFor([&] { return WindowState().starts_with("enabled"); }, 10s);
}

// Uses Ask and not Do, because a program that is exiting may no longer answer the "idle" question.
// Without an exit code within 30 seconds the result is -1.
int ProgramSession::ExitWithButton() {
    EXPECT_EQ(Ask("click BtnGlobalExit"), "ok");
    Hook.Disconnect();
    return Program->Wait(30s).value_or(-1);
}

std::string ProgramSession::Ask(const std::string& command) {
    return Hook.Ask(command);
}

void ProgramSession::Do(const std::string& command) {
    EXPECT_EQ(Ask(command), "ok") << command;
    EXPECT_TRUE(WaitFor([&] { return Ask("idle") == "ok idle"; }, 20s))
        << command << " was not carried out";
}

// A reply without "ok " is recorded as a failure. WaitForValue repeats this check at each poll, so
// the control must be readable from its first poll on.
std::string ProgramSession::Value(const std::string& control) {
    const std::string reply = Ask("value " + control);
    EXPECT_EQ(reply.rfind("ok ", 0), 0U) << control << ": " << reply;
    return reply.size() > 3 ? reply.substr(3) : std::string();
}

bool ProgramSession::WaitForValue(const std::string& control, const std::string& expected,
                                  std::chrono::milliseconds patience) {
    return WaitFor([&] { return Value(control) == expected; }, patience);
}

std::string ProgramSession::WindowState() {
    const std::vector<std::string> fields = Fields(Ask("status"));
    // An empty string stands for a refused reply, so callers that poll simply try again.
    return fields.empty() ? std::string() : fields.front();
}

// With bank 0 the slot is ignored. The record is the hex text after the last space, two digits per
// byte, so "0a7f" would give 10 and 127. A refused reply or a wrong length adds a failure and
// returns a zeroed record.
PerformanceRecord ProgramSession::Perf(int bank, int slot) {
    const std::string reply =
        Ask(bank == 0 ? "perf" : "perf " + std::to_string(bank) + " " + std::to_string(slot));
    PerformanceRecord record{};
    const std::size_t hex = reply.rfind(' ');
    if (reply.rfind("ok ", 0) != 0 || reply.size() - hex - 1 != 2 * PerfSize) {
        ADD_FAILURE() << "perf: " << reply;
        return record;
    }
    for (std::size_t i = 0; i < PerfSize; ++i) {
        record[i] =
            static_cast<std::uint8_t>(std::stoi(reply.substr(hex + 1 + 2 * i, 2), nullptr, 16));
    }
    return record;
}

bool ProgramSession::EditBufferFollows(std::chrono::milliseconds patience) {
    // Both sides are read again at each poll, so an edit still on its way to the emulator has time
    // to arrive.
    return WaitFor([&] { return Emulator->EditBuffer() == Perf(); }, patience);
}

void ProgramSession::ExpectHeard(bool heard, const std::string& what) {
    if (heard) {
        return;
    }
    if (Overruns->Count() > 0) {
        std::cerr << "note: not heard after " << Overruns->Count()
                  << " JACK server overrun(s): " << what << '\n';
        // Puts the count in the test's result properties, so a tolerated miss stays visible in a
        // passing run.
        RecordProperty("jack_overruns", Overruns->Count());
        return;
    }
    ADD_FAILURE() << "not heard: " << what;
}

std::vector<std::string> ProgramSession::PopupItems() {
    return Fields(Ask("popup"));
}

std::vector<std::string> ProgramSession::Modal() {
    return Fields(Ask("modal"));
}

bool ProgramSession::WaitForModal(const std::string& className,
                                  std::chrono::milliseconds patience) {
    return WaitFor(
        [&] {
            const std::vector<std::string> fields = Modal();
            return !fields.empty() && fields.front() == className;
        },
        patience);
}

bool ProgramSession::OpenFileDialog(const std::string& button) {
    Do("click " + button);
    return WaitForModal("QFileDialog");
}

void ProgramSession::ChooseFile(const std::string& button, const std::filesystem::path& file) {
    EXPECT_TRUE(OpenFileDialog(button)) << button << " opened no file dialog";
    Do("file-dialog " + file.string());
}

std::string ProgramSession::PickFromPopup(const std::string& button, std::size_t index) {
    Do("click " + button);
    std::vector<std::string> items;
    // The list is kept from the last poll, and index 2 needs at least three items. The expectation
    // does not stop the test, hence the size check that follows.
    EXPECT_TRUE(WaitFor([&] { return (items = PopupItems()).size() > index; }, 10s))
        << button << " opened no popup list with " << index + 1 << " items";
    if (items.size() <= index) {
        return {};
    }
    Do("pick " + items[index]);
    // An "error" reply to "popup" is taken as the sign that the list has closed.
    EXPECT_TRUE(WaitFor([&] { return Ask("popup").rfind("error", 0) == 0; }, 10s))
        << "the popup list stayed open";
    return items[index];
}

void ProgramSession::TypeName(const std::string& name) {
    Do("click BtnPerfName");
    // Presses Backspace for the longest possible name, so the old name need not be read first.
    for (std::size_t key = 0; key < NameLength; ++key) {
        Do("key Backspace");
    }
    Do("type " + name);
    Do("key Return");
}

void ProgramSession::Shot(const std::string& name, const std::string& window) {
    const char* shots = std::getenv("SONVIRELLE_SHOTS");
    // Pictures in the scratch folder vanish with it in TearDown; set SONVIRELLE_SHOTS to keep
    // them.
    const std::filesystem::path folder = shots != nullptr ? shots : Folder;
    std::filesystem::create_directories(folder);
    const std::string reply = Ask("grab " + (folder / ("e2e-" + name + ".png")).string() +
                                  (window.empty() ? "" : " " + window));
    EXPECT_EQ(reply.rfind("ok ", 0), 0U) << reply;
}

} // namespace sonvirelle::e2e
