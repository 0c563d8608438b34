// A musician's session with the whole program: started as a user starts it, configured through
// its preferences file, played with the mouse and the keyboard, against the zq4n emulator.

#include "ProgramSession.h"

#include "BankFileFormat.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace sonvirelle::e2e {
namespace {

const Message StartupParameter = FromHex("F0 43 10 63 50 00 06 03 F7");
const Message SettingsRequest = FromHex("F0 43 20 63 50 00 00 F7");

bool StartsWith(const Message& message, const Message& start) {
    return message.size() >= start.size() &&
           std::equal(start.begin(), start.end(), message.begin());
}

bool IsEditBufferDump(const Message& message) {
    return StartsWith(message, FromHex("F0 43 00 63")) && message.size() > 6 && message[6] == 0x60;
}

// The kinds of message in the order the emulator heard them: P parameter change of the system,
// D bulk dump into the edit buffer, R request for the system settings, - anything else.
std::string Kinds(const std::vector<Message>& messages) {
    std::string kinds;
    for (const Message& message : messages) {
        kinds += message == StartupParameter  ? 'P'
                 : IsEditBufferDump(message)  ? 'D'
                 : message == SettingsRequest ? 'R'
                                              : '-';
    }
    return kinds;
}

// One gesture on a page and the record bytes it must change.
struct Edit {
    const char* Page;
    std::string Gesture;
};

TEST_F(ProgramSession, StartsAsAUserStartsItAndEveryPageEditsTheInstrumentsEditBuffer) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(Ask("title"), "ok Unnamed - Sonvirelle");
    EXPECT_EQ(std::filesystem::status(HookSocket).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << "the automation socket is open to this user only";
    EXPECT_EQ(Ask("click NoSuchControl"), "error no control NoSuchControl");
    EXPECT_EQ(Ask("click BtnPrefsDone"), "error BtnPrefsDone is not shown")
        << "a control under a hidden panel takes no gesture";

    // The start-up parameter, performance 0 of bank A as seven dumps into the edit buffer, then
    // the request for the system settings once the window shows.
    ExpectHeard(WaitFor([&] { return Kinds(Emulator->Received()) == "PDDDDDDDR"; }, 10s),
                "the start-up exchange, heard as " + Kinds(Emulator->Received()));
    EXPECT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    Shot("start");

    const std::vector<Edit> edits = {
        {"common", "drag PotiMainPortaTm 20 -20"},
        {"common", "drag SliderMasterVolume thumb 0 30"},
        {"arpeggio", "drag PotiArpeggioTempo -20 -5"},
        {"arpeggio", "click BtnArpeggioOn"},
        {"assign", "drag PotiSceneLPF 20 5"},
        {"effects", "drag PotiEffectsVariToRev 20 -20"},
        {"effects", "click BtnEffectsChoOn"},
        {"layer", "drag PotiLPFCutoff -20 -20"},
        {"layer", "drag PotiLFOSpeed 20 0"},
        {"layer", "click BtnOscPoly"},
        {"mix", "drag PotiLyr2Pan -20 -5"},
        {"mix", "drag SliderLyr3Volume thumb 0 30"},
        {"mix", "click BtnLyr2Vari"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(std::string(edit.Page) + ": " + edit.Gesture);
        const PerformanceRecord before = Perf();
        Do(edit.Gesture);
        EXPECT_TRUE(WaitFor([&] { return Perf() != before; }, 5s)) << "the record did not change";
    }
    for (const char* button :
         {"BtnPerfCath", "BtnArpeggioType", "BtnAssign1Type", "BtnEffectsRevType", "BtnOscBank"}) {
        SCOPED_TRACE(button);
        const PerformanceRecord before = Perf();
        EXPECT_FALSE(PickFromPopup(button, 2).empty());
        EXPECT_TRUE(WaitFor([&] { return Perf() != before; }, 5s)) << "the record did not change";
    }

    // The name typed on the display with Shift for the capitals, ended with Return.
    TypeName("Live Pad");
    const std::vector<std::string> row = Fields("ok " + Value("Bank1Listview row 0"));
    ASSERT_EQ(row.size(), 3U);
    EXPECT_EQ(row[2], "Live Pad") << "the bank list shows the name typed";
    const PerformanceRecord named = Perf();
    EXPECT_EQ(std::string(named.begin(), named.begin() + NameLength), "Live Pad");
    Shot("edited");

    ExpectHeard(EditBufferFollows(), "the emulator's edit buffer equals the record");
    EXPECT_EQ(ExitWithButton(), 0);
}

// The ports a patchbay lists (jack_lsp -c): each port with the ports it is connected to.
std::map<std::string, std::set<std::string>> PatchbayPorts(const std::filesystem::path& folder) {
    ChildProcess lister({"/usr/bin/jack_lsp", "-c"}, {}, folder / "jack_lsp.log");
    std::map<std::string, std::set<std::string>> ports;
    if (!lister.Started() || lister.Wait(10s) != 0) {
        return ports;
    }
    std::istringstream lines(lister.Output());
    std::string port;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("   ")) {
            ports[port].insert(line.substr(3));
        } else if (!line.empty()) {
            port = line;
            ports[port];
        }
    }
    return ports;
}

TEST_F(ProgramSession, APatchbayShowsTheEditorAsOneClientWithPortsNamedForWhatTheyAre) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));

    const std::string emulator = Emulator->Device().substr(0, Emulator->Device().find(':'));
    std::map<std::string, std::set<std::string>> editorPorts;
    for (const auto& [port, connections] : PatchbayPorts(Folder)) {
        if (port.starts_with("Sonvirelle")) {
            editorPorts[port] = connections;
        }
    }
    const std::map<std::string, std::set<std::string>> expected = {
        {"Sonvirelle:instrument in", {Emulator->Device()}},
        {"Sonvirelle:instrument out", {emulator + "-01:" + emulator}},
    };
    EXPECT_EQ(editorPorts, expected);
    EXPECT_EQ(ExitWithButton(), 0);
}

// Most desktops run PipeWire, whose JACK library the program loads unchanged: the same start and
// a knob turned, against a private PipeWire (tests/e2e/with-pipewire.sh starts it).
TEST_F(ProgramSession, OverPipeWireTheStartUpExchangeAndAKnobReachTheInstrument) {
    if (std::getenv("SONVIRELLE_PIPEWIRE") == nullptr) {
        GTEST_SKIP() << "runs under tests/e2e/with-pipewire.sh";
    }
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ExpectHeard(WaitFor([&] { return Kinds(Emulator->Received()) == "PDDDDDDDR"; }, 10s),
                "the start-up exchange, heard as " + Kinds(Emulator->Received()));
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    const PerformanceRecord before = Perf();
    Do("drag PotiLPFCutoff 20 -20");
    ASSERT_TRUE(WaitFor([&] { return Perf() != before; }, 5s)) << "the knob did not turn";
    ExpectHeard(EditBufferFollows(), "the knob's value reached the emulator's edit buffer");
    EXPECT_EQ(ExitWithButton(), 0);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record stored at `index` in a file of records after the 33-byte signature.
PerformanceRecord RecordInFile(const std::string& bytes, std::size_t index) {
    PerformanceRecord record{};
    const std::size_t start = SignatureLength + index * PerfSize;
    if (bytes.size() >= start + PerfSize) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), PerfSize, record.begin());
    }
    return record;
}

TEST_F(ProgramSession, BankAndPerformanceFilesGoThroughTheDialogs) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    TypeName("Stage 01");
    ASSERT_TRUE(WaitFor(
        [&] { return Value("Bank1Listview row 0").find("Stage 01") != std::string::npos; }, 5s));

    // The bank saved under a name typed into the save dialog.
    const std::filesystem::path bankFile = Folder / "live.SPB";
    Do("click BtnPageBank");
    ASSERT_TRUE(OpenFileDialog("BtnBEBankFileSave"));
    EXPECT_EQ(Modal().at(2), "Unnamed") << "the name proposed for a new bank";
    Shot("bank-save-dialog");
    Do("file-dialog " + bankFile.string());
    ASSERT_TRUE(WaitFor([&] { return NoDialog() && std::filesystem::exists(bankFile); }, 10s));
    EXPECT_TRUE(WaitForValue("Bank1NameLabel", "live.SPB"));
    const std::string saved = ReadFile(bankFile);
    ASSERT_EQ(saved.size(), BankFileSize);
    EXPECT_EQ(RecordInFile(saved, 0), Perf(1, 0));

    // A change, then a save over the file: No keeps the file as it was, Yes replaces it.
    Do("click BtnPagePerf");
    const PerformanceRecord before = Perf();
    Do("drag PotiLPFCutoff 20 -20");
    ASSERT_TRUE(WaitFor([&] { return Perf() != before; }, 5s));
    Do("click BtnPageBank");
    for (const std::string answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(OpenFileDialog("BtnBEBankFileSave"));
        EXPECT_EQ(Modal().at(2), "live") << "the bank's own name, without its extension";
        Do("file-dialog " + bankFile.string());
        ASSERT_TRUE(WaitForModal("QMessageBox"));
        const std::vector<std::string> question = Modal();
        EXPECT_EQ(question.at(1), "File exists");
        EXPECT_NE(question.at(2).find("already exists! Overwrite?"), std::string::npos)
            << question.at(2);
        EXPECT_EQ(question.at(3), "Yes,No");
        if (answer == "No") {
            Shot("overwrite-question");
        }
        Do("press-button " + answer);
        ASSERT_TRUE(WaitFor([&] { return NoDialog(); }, 10s));
    }
    EXPECT_TRUE(WaitFor([&] { return RecordInFile(ReadFile(bankFile), 0) == Perf(1, 0); }, 5s))
        << "the answer Yes saves the change";
    EXPECT_NE(ReadFile(bankFile), saved);

    // The performance saved from the performance page under the proposed category and name.
    const std::filesystem::path performanceFile = Folder / "stage.SPF";
    const std::string category = Fields("ok " + Value("Bank1Listview row 0")).at(1);
    Do("click BtnPagePerf");
    ASSERT_TRUE(OpenFileDialog("BtnPerfSave"));
    std::string proposed = category;
    std::transform(proposed.begin(), proposed.end(), proposed.begin(), ::toupper);
    EXPECT_EQ(Modal().at(2), proposed + "_Stage 01");
    Do("file-dialog " + performanceFile.string());
    ASSERT_TRUE(
        WaitFor([&] { return NoDialog() && std::filesystem::exists(performanceFile); }, 10s));
    const PerformanceRecord stage = Perf();
    EXPECT_EQ(ReadFile(performanceFile).size(), PerformanceFileSize);
    EXPECT_EQ(RecordInFile(ReadFile(performanceFile), 0), stage);

    // Both come back through the open dialogs after the bank was initialised.
    Do("click BtnPageBank");
    Do("click BtnBEBankDataInit");
    ASSERT_TRUE(WaitFor([&] { return Perf() == MakeInitPerf(); }, 5s));
    ChooseFile("BtnBEBankFileLoad", bankFile);
    EXPECT_TRUE(WaitFor([&] { return Perf(1, 0) == stage; }, 10s)) << "the bank file loaded";
    Do("click BtnPagePerf");
    Do("click BtnPerfInit");
    ASSERT_TRUE(WaitFor([&] { return Perf() == MakeInitPerf(); }, 5s));
    ChooseFile("BtnPerfLoad", performanceFile);
    EXPECT_TRUE(WaitFor([&] { return Perf() == stage; }, 10s)) << "the performance file loaded";
    ExpectHeard(EditBufferFollows(), "a loaded performance goes to the instrument");

    // A file that is no bank: the bank's message, and the bank and its name as they were.
    const std::filesystem::path broken = Folder / "broken.SPB";
    std::ofstream(broken) << "not a bank";
    Do("click BtnPageBank");
    ChooseFile("BtnBEBankFileLoad", broken);
    ASSERT_TRUE(WaitForModal("QMessageBox"));
    EXPECT_EQ(Modal().at(1), "BankError");
    Shot("bank-error");
    Do("press-button OK");
    ASSERT_TRUE(WaitFor([&] { return NoDialog(); }, 10s));
    EXPECT_EQ(Perf(1, 0), stage);
    EXPECT_EQ(Value("Bank1NameLabel"), "live.SPB");
    EXPECT_EQ(ExitWithButton(), 0);
}

TEST_F(ProgramSession, DragAndDropUndoAndLayerRandomize) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    TypeName("Dragged");
    ASSERT_TRUE(WaitFor([&] { return Perf()[0] == 'D'; }, 5s));
    const PerformanceRecord dragged = Perf(1, 0);

    // Copied from bank A onto row 4 of bank B, then moved within bank A from the performance
    // being edited, which is left with the default performance, shown and sent.
    Do("click BtnPageBank");
    Do("drop Bank1Listview row 0 Bank2Listview row 3");
    EXPECT_TRUE(WaitFor([&] { return Perf(2, 3) == dragged; }, 5s));
    EXPECT_EQ(Fields("ok " + Value("Bank2Listview row 3")).at(2), "Dragged ");
    EXPECT_EQ(Perf(1, 0), dragged) << "a copy leaves its source";
    Do("click BtnBEPerfMove");
    Do("drop Bank1Listview row 0 Bank1Listview row 5");
    EXPECT_TRUE(WaitFor([&] { return Perf(1, 5) == dragged && Perf(1, 0) == MakeInitPerf(); }, 5s));
    Shot("bank-page");
    EXPECT_EQ(Perf(), MakeInitPerf());
    ExpectHeard(EditBufferFollows(), "the emulator's edit buffer equals the record");

    // Edits undone at once with the undo button, which sends the performance back.
    Do("click BtnPagePerf");
    const PerformanceRecord selected = Perf();
    Do("drag PotiLPFCutoff 20 -20");
    Do("drag PotiLyr1Pan -20 0");
    ASSERT_TRUE(WaitFor([&] { return Perf() != selected; }, 5s));
    Do("click BtnPerfUndo");
    EXPECT_TRUE(WaitFor([&] { return Perf() == selected; }, 5s));
    ExpectHeard(EditBufferFollows(), "the emulator's edit buffer equals the record");

    // Randomize fills the edit layer and nothing else.
    Do("click BtnLayerRnd");
    const auto layerOne = [](const PerformanceRecord& record) {
        return std::vector<std::uint8_t>(record.begin() + 84, record.begin() + 129);
    };
    EXPECT_TRUE(WaitFor([&] { return layerOne(Perf()) != layerOne(selected); }, 5s));
    const PerformanceRecord randomized = Perf();
    EXPECT_TRUE(std::equal(randomized.begin(), randomized.begin() + 84, selected.begin()));
    EXPECT_TRUE(std::equal(randomized.begin() + 129, randomized.end(), selected.begin() + 129));
    ExpectHeard(EditBufferFollows(), "the emulator's edit buffer equals the record");
    EXPECT_EQ(ExitWithButton(), 0);
}

TEST_F(ProgramSession, PreferencesChosenOnThePanelAreKeptOverARestart) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    // Without the search for the instrument, which would find the emulator by itself.
    WritePreferences({{"FindInstrument", "0"}});
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(Value("LCDMidiPort"), " | ") << "no device is stored on the first start";
    Do("click BtnGlobalPrefs");
    ASSERT_EQ(Value("PanelPrefs"), "shown");

    // Both devices chosen from the panel's popup lists.
    for (const char* button : {"BtnPrefsMidiIn", "BtnPrefsMidiOut"}) {
        SCOPED_TRACE(button);
        Do(std::string("click ") + button);
        std::vector<std::string> devices;
        ASSERT_TRUE(WaitFor([&] { return !(devices = PopupItems()).empty(); }, 10s));
        const auto emulator =
            std::find_if(devices.begin(), devices.end(), [&](const std::string& device) {
                return device.find(Emulator->Device().substr(0, Emulator->Device().find(':'))) !=
                       std::string::npos;
            });
        ASSERT_NE(emulator, devices.end());
        if (std::string(button) == "BtnPrefsMidiOut") {
            Shot("device-popup");
        }
        Do("pick " + *emulator);
    }
    std::string devices;
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<std::string> lines = Fields("ok " + (devices = Value("LCDMidiPort")));
            return lines.size() == 2 && !lines[0].empty() && !lines[1].empty();
        },
        5s))
        << devices;

    // Three preferences switched, one controller number turned, which the instrument takes.
    for (const char* button : {"BtnPrefsSysexDelay", "BtnPrefsHints", "BtnPrefsRndPEG"}) {
        Do(std::string("click ") + button);
    }
    const std::string knob = Value("PotiPrefsKnob5");
    Do("drag PotiPrefsKnob5 -20 5");
    ASSERT_TRUE(WaitFor([&] { return Value("PotiPrefsKnob5") != knob; }, 5s));
    const std::string controller = Fields("ok " + Value("PotiPrefsKnob5")).at(0);
    const Message assignment = FromHex("F0 43 10 63 50 00 13");
    // The last assignment of knob 5 the instrument heard is the number the knob shows.
    const auto lastAssignment = [&] {
        const std::vector<Message> heard = Emulator->Received();
        const auto last = std::find_if(heard.rbegin(), heard.rend(), [&](const Message& message) {
            return StartsWith(message, assignment) && message.size() == 9;
        });
        return last == heard.rend() ? std::string() : std::to_string((*last)[7]);
    };
    ExpectHeard(WaitFor([&] { return lastAssignment() == controller; }, 5s),
                "controller " + controller + " for knob 5, heard " + lastAssignment());
    Shot("preferences");
    Do("click BtnPrefsDone");
    EXPECT_EQ(Value("PanelPrefs"), "hidden");
    ASSERT_EQ(ExitWithButton(), 0);
    const std::string stored = PreferencesText();
    for (const std::string line :
         {"LongDelay=1", "ShowHints=0", "RandomizePEG=1", "RandomizeAEG=0"}) {
        EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
    }

    // The next start opens the stored devices, shows the stored switches and reads the
    // controller numbers back from the instrument.
    const std::size_t startupsBefore = Kinds(Emulator->Received()).size();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(Value("LCDMidiPort"), devices);
    EXPECT_EQ(Value("BtnPrefsSysexDelay"), "on");
    EXPECT_EQ(Value("BtnPrefsHints"), "off");
    EXPECT_EQ(Value("BtnPrefsRndPEG"), "on");
    EXPECT_EQ(Value("BtnPrefsRndAEG"), "off");
    ExpectHeard(
        WaitFor([&] { return Kinds(Emulator->Received()).substr(startupsBefore) == "PDDDDDDDR"; },
                10s),
        "the start-up exchange again, heard as " +
            Kinds(Emulator->Received()).substr(startupsBefore));
    ExpectHeard(
        WaitFor([&] { return Fields("ok " + Value("PotiPrefsKnob5")).at(0) == controller; }, 5s),
        "the controller number read back from the instrument");
    EXPECT_EQ(ExitWithButton(), 0);
}

// User bank 1 of the instrument: the default performance with a name, category and master
// volume of each slot's own.
UserBankMemory NamedUserBank() {
    UserBankMemory bank;
    for (int slot = 0; slot < BankSize; ++slot) {
        PerformanceRecord& record = bank[static_cast<std::size_t>(slot)];
        record = MakeInitPerf();
        const std::string name = "Emu " + std::to_string(1000 + slot).substr(1) + " ";
        std::copy_n(name.begin(), NameLength, record.begin());
        record[8] = static_cast<std::uint8_t>(slot % 23);
        record[9] = static_cast<std::uint8_t>(127 - slot);
    }
    return bank;
}

TEST_F(ProgramSession, UserBankReceivedIntoBankAAndSentToUserBankTwo) {
    const UserBankMemory userBank1 = NamedUserBank();
    ASSERT_NO_FATAL_FAILURE(StartEmulator(&userBank1));
    // The plain send: no backup before it, no read-back after it.
    WritePreferences({{"MidiInDevice", Emulator->Device()},
                      {"MidiOutDevice", Emulator->Device()},
                      {"BackupBeforeSend", "0"},
                      {"VerifyAfterSend", "0"}});
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));

    // A message lost to a server overrun ends the receive in the time-out box; only such a
    // loss is excused, and the receive is then tried once more.
    Do("click BtnPageBank");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const int overrunsBefore = Overruns->Count();
        Do("click BtnBEBankRecvUsr1");
        EXPECT_TRUE(WaitFor([&] { return WindowState() == "disabled receiving"; }, 5s));
        if (attempt == 1) {
            Shot("receiving");
        }
        ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle" || !NoDialog(); }, 150s))
            << Ask("status");
        if (NoDialog()) {
            break;
        }
        ASSERT_GT(Overruns->Count(), overrunsBefore) << Ask("modal");
        ASSERT_LT(attempt, 2) << Ask("modal");
        Do("press-button OK");
    }
    for (int slot = 0; slot < BankSize; ++slot) {
        PerformanceRecord expected = userBank1[static_cast<std::size_t>(slot)];
        expected[73] = 40;
        expected[74] = 0;
        ASSERT_EQ(Perf(1, slot), expected) << "slot " << slot;
    }
    EXPECT_EQ(Value("Bank1NameLabel"), "User-1*") << "a received bank is in no file yet";
    const std::vector<std::string> lastRow = Fields("ok " + Value("Bank1Listview row 127"));
    ASSERT_EQ(lastRow.size(), 3U);
    EXPECT_EQ(lastRow[0], "128");
    EXPECT_EQ(lastRow[2], "Emu 127 ");
    EXPECT_TRUE(WaitFor([&] { return Fields(Ask("status")).at(1) == "001 Emu 000 "; }, 5s))
        << Ask("status");
    ExpectHeard(EditBufferFollows(), "performance 0 is selected and sent after the receive");

    // The same for the send: a bulk dump lost to an overrun is excused once.
    UserBankMemory bankA;
    for (int slot = 0; slot < BankSize; ++slot) {
        bankA[static_cast<std::size_t>(slot)] = Perf(1, slot);
    }
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const int overrunsBefore = Overruns->Count();
        Do("click BtnBEBankSendUsr2");
        EXPECT_TRUE(WaitFor([&] { return WindowState() == "disabled idle"; }, 5s));
        // The last progress lines stay up for a second and may already have given way to the
        // saved ones when the window is enabled again: they are looked for on the way.
        std::vector<std::string> lastProgress;
        ASSERT_TRUE(WaitFor(
            [&] {
                std::vector<std::string> status = Fields(Ask("status"));
                if (status.size() == 3 && status[1] == "Sending to User-2") {
                    lastProgress = {status[1], status[2]};
                }
                return !status.empty() && status.front() == "enabled idle";
            },
            90s))
            << Ask("status");
        EXPECT_EQ(lastProgress, (std::vector<std::string>{"Sending to User-2", "128 Emu 127 "}));
        if (WaitFor([&] { return Emulator->ReplayedBank(2) == bankA; }, 5s)) {
            break;
        }
        ASSERT_GT(Overruns->Count(), overrunsBefore) << "user bank 2 differs from bank A";
        ASSERT_LT(attempt, 2) << "user bank 2 differs from bank A";
    }
    EXPECT_EQ(ExitWithButton(), 0);
    ASSERT_EQ(Emulator->Stop(), 0);
    EXPECT_EQ(Emulator->StoredBank(2), bankA);
    EXPECT_EQ(Emulator->StoredBank(1), userBank1);
}

TEST_F(ProgramSession, TheKeyboardAloneEditsPicksAVoiceSelectsAndSavesTheBank) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    UseEmulatorDevices();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));
    const auto key = [this](const std::string& keys) { Do("key " + keys); };
    // Tab until the control has the keyboard, as a screen-reader user listens for its name; the
    // name said for it.
    const auto tabTo = [&](const std::string& control) {
        for (int presses = 0; presses < 300; ++presses) {
            const std::vector<std::string> focus = Fields(Ask("focus"));
            if (!focus.empty() && focus.front() == control) {
                return focus.size() > 1 ? focus[1] : std::string();
            }
            key("Tab");
        }
        ADD_FAILURE() << "Tab never reached " << control;
        return std::string();
    };

    // A knob turned with the keys.
    EXPECT_EQ(tabTo("PotiLPFCutoff"), "Layer 1 Filter cutoff-frequency");
    const PerformanceRecord before = Perf();
    key("PgUp");
    key("Up");
    EXPECT_EQ(Value("PosLblLPFCutoff"), "+14");
    ASSERT_TRUE(WaitFor([&] { return Perf() != before; }, 5s));
    ExpectHeard(EditBufferFollows(), "the turned knob reaches the instrument");

    // A voice picked from the popup list with the arrows.
    const std::string voice = Value("LCDOscillator");
    EXPECT_EQ(tabTo("BtnOscPatch"), "Layer 1 patch (PAT)");
    key("Space");
    ASSERT_TRUE(WaitFor([&] { return Ask("popup").rfind("ok ", 0) == 0; }, 5s));
    key("Down");
    key("Return");
    ASSERT_TRUE(WaitFor([&] { return Value("LCDOscillator") != voice; }, 5s));
    EXPECT_EQ(Ask("popup"), "error no popup list is open");
    ExpectHeard(EditBufferFollows(), "the picked voice reaches the instrument");

    // Another performance selected on the bank page.
    EXPECT_EQ(tabTo("BtnPageBank"), "Performance banks, files and transfers (BANK)");
    key("Space");
    EXPECT_EQ(Fields(Ask("focus")).at(0), "Bank1Listview") << "the page opens on its list";
    key("Down");
    key("Down");
    key("Return");
    ASSERT_TRUE(WaitFor([&] { return Value("LCDPerformance").rfind("003", 0) == 0; }, 5s))
        << Value("LCDPerformance");

    // The bank saved through the file dialog.
    const std::filesystem::path bankFile = Folder / "keys.SPB";
    tabTo("BtnBEBankFileSave");
    key("Space");
    ASSERT_TRUE(WaitForModal("QFileDialog"));
    key("Ctrl+A");
    Do("type " + bankFile.string());
    key("Return");
    ASSERT_TRUE(WaitFor([&] { return NoDialog() && std::filesystem::exists(bankFile); }, 10s));
    const std::string saved = ReadFile(bankFile);
    EXPECT_EQ(RecordInFile(saved, 0), Perf(1, 0)) << "the edited performance in the file";
    EXPECT_EQ(RecordInFile(saved, 2), Perf(1, 2));
    EXPECT_TRUE(WaitForValue("Bank1NameLabel", "keys.SPB"));
    EXPECT_EQ(ExitWithButton(), 0);
}

} // namespace
} // namespace sonvirelle::e2e
