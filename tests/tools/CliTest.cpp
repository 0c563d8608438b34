/*
 * Runs the command-line program and the instrument emulator as child processes and checks what a
 * user would see of them: the exit code, both output streams and the files left behind. Inputs are
 * built in this process with the program's own bank class and saved to a temporary folder that
 * each test gets afresh. A test then passes words to RunCli, which puts the program's path in
 * front and hands over to Execute, and compares the returned ProgramRun with literal text, with
 * another file, or with what the core functions give for the same input. Children inherit this
 * process's environment, so variables must be set before the run they should affect. The transfer
 * and library fixtures use that to move the user's data folder into the temporary one.
 */
#include "Climb.h"
#include "Morph.h"
#include "Mutation.h"
#include "TPerfBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Passed to posix_spawn, so what a test changes with setenv or unsetenv reaches the programs it
// starts afterwards.
extern char** environ;

namespace sonvirelle {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What one finished program left behind. The exit code stays -1 when the program could not be
// started or was ended by a signal, a value no exit status can have, so a crash cannot pass for an
// expected failure such as 1 or 2.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they are, which the byte-for-byte comparisons rely on. A file
// that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

// Gives each test a folder of its own and the means to run programs in it. Tests name their files
// through PathOf, so nothing they make collides with another test or outlives TearDown.
class CommandLineTool : public ::testing::Test {
protected:
    fs::path Folder;

    void SetUp() override {
        // mkdtemp replaces the six X characters in place with a unique suffix, so this has to be a
        // writable array rather than a pointer to a literal. If it fails, the fatal assertion
        // keeps the test body from running without a folder.
        char pattern[] = "/tmp/cli-test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
    }
    // Takes away the inputs, the results and the captured output alike, and also the data folder
    // that the derived fixtures place inside.
    void TearDown() override { fs::remove_all(Folder); }

    std::string PathOf(const std::string& name) const { return (Folder / name).string(); }

    // Runs a program with its output captured in files, so nothing can block on a full pipe.
    ProgramRun Execute(std::vector<std::string> words) const {
        // Both capture files are reused by every run of a test. O_TRUNC empties them at the start,
        // and their text is copied into the result before Execute returns, so an earlier
        // ProgramRun stays valid after later runs.
        const std::string outFile = PathOf(".stdout");
        const std::string errFile = PathOf(".stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These opens happen in the child, in place of its descriptors 1 and 2, before the program
        // begins. The test's own output is not touched.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The pointers lead into the strings of words, which is taken by value so that they are
        // writable and live until the child has been started. Changing words after this loop could
        // leave them dangling.
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        ProgramRun run;
        // posix_spawn takes argv[0] as a path and does not search PATH, which is why callers name
        // programs in full, as with /usr/bin/python3. It reports failure through its return value;
        // on failure there is no child to wait for and the exit code keeps its -1.
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
            // The exit status has a meaning only after a normal exit, so an end by signal is
            // mapped to -1.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadText(outFile);
        run.err = ReadText(errFile);
        return run;
    }

    ProgramRun RunCli(std::vector<std::string> words) const {
        // The path goes first because Execute starts whatever the first word names; the tests list
        // just the arguments.
        words.insert(words.begin(), SONVIRELLE_CLI);
        return Execute(std::move(words));
    }

    // A bank with three named performances in slots 1..3 and empty slots after them.
    std::string MakeBank(const std::string& name) const {
        // Declared before the bank that is built with it, so that it is destroyed after the bank.
        BankWorkspace workspace;
        TPerfBank bank(nullptr, workspace);
        // Indexes count from 0 here while the command line counts slots from 1, so this empties
        // slots 4 to 128. Slot 3 keeps the default name, which the tests see as InitPerf.
        for (int perf = 3; perf < BankSize; ++perf) {
            bank.InitPerformance(perf, true);
        }
        bank.SetPerfName(0, "Grand");
        bank.SetCategory(0, 1);
        // Eight characters, so the name needs no padding, with a quotation mark inside that JSON
        // output has to escape.
        bank.SetPerfName(1, "Sub\"Bass");
        bank.SetCategory(1, 5);
        bank.SetCategory(2, 22);
        // With false the change stays on layer 3. The dump test relies on it: it expects 64, 64,
        // 99, 64 for the four layers.
        bank.SetLFOSpeed(2, 3, false, 99);
        const std::string path = PathOf(name);
        // A fatal assertion would not compile in a function that returns a value, so a failed save
        // is recorded here and the caller goes on.
        EXPECT_TRUE(bank.SaveBankFile(path, false, 1));
        return path;
    }
};

// The line end that closes the text does not add an empty last line, so 128 printed slots give 128
// entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(CommandLineTool, InfoListsEverySlotOfABankAndOneOfAPerformance) {
    const std::string bankFile = MakeBank("bank.SPB");
    const ProgramRun bank = RunCli({"info", bankFile});
    EXPECT_EQ(bank.exitCode, 0) << bank.err;
    const auto lines = Lines(bank.out);
    ASSERT_EQ(lines.size(), 128u);
    // Names are shown padded to eight characters, so the three blanks after Grand belong to the
    // expected text. The two letters come from the category: 1 gives Pf, 5 gives Ba and 22 gives
    // Sq.
    EXPECT_EQ(lines[0], "001 Pf Grand   ");
    EXPECT_EQ(lines[1], "002 Ba Sub\"Bass");
    EXPECT_EQ(lines[2], "003 Sq InitPerf");
    EXPECT_EQ(lines[127], "128 -- --");

    ASSERT_EQ(RunCli({"convert", bankFile, PathOf("one.syx"), "--slot", "2"}).exitCode, 0);
    // A file with a single performance lists it as 001, whatever slot of the bank it came from.
    EXPECT_EQ(RunCli({"info", PathOf("one.syx")}).out, "001 Ba Sub\"Bass\n");
}

TEST_F(CommandLineTool, ConvertsBetweenEveryFormatWithoutLosingAByte) {
    const std::string bankFile = MakeBank("bank.SPB");
    ASSERT_EQ(RunCli({"convert", bankFile, PathOf("copy.spb")}).exitCode, 0);
    EXPECT_EQ(ReadBytes(PathOf("copy.spb")), ReadBytes(bankFile));

    // One performance goes from the bank to .SPF, on to .SYX and back to .SPF. Comparing the first
    // and last .SPF shows that the SysEx form kept all of it. The mixed upper and lower case of
    // the extensions shows that both are accepted.
    ASSERT_EQ(RunCli({"convert", bankFile, PathOf("third.SPF"), "--slot", "3"}).exitCode, 0);
    ASSERT_EQ(RunCli({"convert", PathOf("third.SPF"), PathOf("third.SYX")}).exitCode, 0);
    ASSERT_EQ(RunCli({"convert", PathOf("third.SYX"), PathOf("again.SPF")}).exitCode, 0);
    EXPECT_EQ(fs::file_size(PathOf("third.SYX")), 341u);
    EXPECT_EQ(ReadBytes(PathOf("again.SPF")), ReadBytes(PathOf("third.SPF")));
    const Bytes bank = ReadBytes(bankFile);
    const Bytes performance = ReadBytes(PathOf("third.SPF"));
    // In both files the first 33 bytes are left out of the comparison, and a performance takes 264
    // bytes in the bank. Slot 3 therefore starts at 33 + 2 * 264 = 561, and everything after the
    // first 33 bytes of the .SPF must match from there.
    EXPECT_TRUE(
        std::equal(performance.begin() + 33, performance.end(), bank.begin() + 33 + 2 * 264));
}

TEST_F(CommandLineTool, MidiFileForUserBankTwoReadsBackThroughAnIndependentParser) {
    const std::string bankFile = MakeBank("bank.SPB");
    ASSERT_EQ(RunCli({"convert", bankFile, PathOf("user2.mid"), "--user-bank", "2"}).exitCode, 0);
    EXPECT_EQ(fs::file_size(PathOf("user2.mid")), 45'481u);
    // The file is read by a Python script and not by the program that wrote it, so a mistake
    // shared by the program's writer and reader would still show. A tempo of 500000 microseconds
    // per quarter note is 120 beats per minute.
    const ProgramRun parsed = Execute(
        {"/usr/bin/python3", SONVIRELLE_TESTS_DIR "/read_midi_file.py", PathOf("user2.mid")});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "tracks=1 sysex=896 tempo=[500000] address_highs=78 79 7A 7B 7C "
                          "ticks=96 deltas=[10]\n");
}

TEST_F(CommandLineTool, OverwritingNeedsForce) {
    const std::string bankFile = MakeBank("bank.SPB");
    const std::string target = PathOf("target.SPB");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // child opens the file. The other tests write their small files the same way.
    std::ofstream(target) << "old contents";
    const ProgramRun refused = RunCli({"convert", bankFile, target});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("already exists! Overwrite?"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadText(target), "old contents");

    EXPECT_EQ(RunCli({"convert", bankFile, target, "--force"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(target), ReadBytes(bankFile));
}

// Each message names the file it is about; the bank's own messages keep their words.
TEST_F(CommandLineTool, FileErrorsNameTheFileAndExitAsDocumented) {
    const std::string bankFile = MakeBank("bank.SPB");
    std::ofstream(PathOf("bad.SPB")) << "not a bank";
    std::ofstream(PathOf("bad.SPF")) << "not a performance";
    std::ofstream(PathOf("pad.SPF")) << "a performance file that exists";
    struct Case {
        std::vector<std::string> words;
        std::string file; // named in the message
        std::string message;
        int exitCode;
    };
    // Exit code 1 stands for a file that cannot be read, written or used, and 2 for a command
    // given the wrong kind of file. pad.SPF exists, so the refusal to send it rests on its
    // extension and not on a failed open, while a missing bank given to the same command ends with
    // 1.
    const Case cases[] = {
        {{"info", PathOf("missing.SPB")}, PathOf("missing.SPB"), "Unable to open file!", 1},
        {{"info", PathOf("bad.SPB")},
         PathOf("bad.SPB"),
         "This is NOT a valid Performance-bank!",
         1},
        {{"dump", PathOf("bad.SPF")},
         PathOf("bad.SPF"),
         "This is NOT a valid Performance-file!",
         1},
        {{"info", PathOf("notes.txt")}, PathOf("notes.txt"), "Filetype is not supported!", 1},
        {{"convert", bankFile, PathOf("empty.SPF"), "--slot", "4"},
         PathOf("empty.SPF"),
         "Performance contains no data!",
         1},
        {{"convert", bankFile, PathOf("no/folder/x.SPB")},
         PathOf("no/folder/x.SPB"),
         "Unable to save file!",
         1},
        {{"convert", PathOf("bad.SPF"), PathOf("x.SPB")},
         PathOf("x.SPB"),
         "Filetype is not supported!",
         1},
        {{"send", PathOf("pad.SPF"), "--user-bank", "1", "--emulator"},
         PathOf("pad.SPF"),
         "send takes a bank file (.SPB)",
         2},
        {{"send", PathOf("missing.SPB"), "--user-bank", "1", "--emulator"},
         PathOf("missing.SPB"),
         "Unable to open file!",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const ProgramRun run = RunCli(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only the first line has to carry the message, since more text may follow it. Without a
        // line end find gives npos, and substr then takes the whole text.
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_TRUE(firstLine.starts_with("sonvirelle-cli: ")) << firstLine;
        EXPECT_NE(firstLine.find(c.file), std::string::npos) << firstLine;
        EXPECT_NE(firstLine.find(c.message), std::string::npos) << firstLine;
        EXPECT_EQ(run.out, "");
    }
    // The refused conversion of the empty slot 4 must not leave a file of that name behind.
    EXPECT_FALSE(fs::exists(PathOf("empty.SPF")));
}

// ports, monitor, receive and send take the MIDI system the editor takes when --api is absent.
TEST_F(CommandLineTool, TheMidiSystemFollowsTheEditorsEnvironmentVariable) {
    ::setenv("JACK_DEFAULT_SERVER", "sonvirelle-cli-test-absent", 1);
    ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
    // The server name set just above belongs to no running server, so JACK cannot be reached even
    // on a machine where it runs, and the outcome does not depend on where the test is run.
    const ProgramRun jack = RunCli({"ports"});
    ::setenv("SONVIRELLE_MIDI_API", "oss", 1);
    const ProgramRun unknown = RunCli({"ports"});
    const ProgramRun unrelated = RunCli({"info", MakeBank("bank.SPB")});
    // The variable still holds the unknown value oss here, so this run can end like the first one
    // only if the option takes precedence. The variables are removed before the results are looked
    // at, so later tests start without them.
    const ProgramRun given = RunCli({"ports", "--api", "jack"});
    ::unsetenv("SONVIRELLE_MIDI_API");
    ::unsetenv("JACK_DEFAULT_SERVER");
    EXPECT_EQ(jack.exitCode, 1);
    EXPECT_EQ(jack.err, "sonvirelle-cli: the MIDI system (jack) cannot be reached\n");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("SONVIRELLE_MIDI_API is \"oss\"; it may be alsa or jack"),
              std::string::npos)
        << unknown.err;
    EXPECT_EQ(unrelated.exitCode, 0) << "a command without MIDI does not look at it";
    EXPECT_EQ(given.err, jack.err) << "--api wins";
}

TEST_F(CommandLineTool, TheEmulatorPrintsItsUsageOnHelpAndRefusesWhatItDoesNotKnow) {
    // The emulator answers an unknown option with 64, unlike the command-line program's 2. The
    // usage goes to standard output when it was asked for and to standard error when it comes with
    // a refusal, and the other stream must stay empty.
    const struct {
        std::vector<std::string> words;
        int exitCode;
        bool usageOnStdout;
    } cases[] = {{{"--help"}, 0, true}, {{"-h"}, 0, true}, {{"--helpme"}, 64, false}};
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), ZQ4N_EMULATOR);
        const ProgramRun run = Execute(words);
        SCOPED_TRACE(c.words[0]);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string& usageStream = c.usageOnStdout ? run.out : run.err;
        EXPECT_TRUE(usageStream.find("usage: zq4n-emulator") != std::string::npos) << usageStream;
        EXPECT_EQ((c.usageOnStdout ? run.err : run.out), "");
    }
}

TEST_F(CommandLineTool, WrongUsageExitsTwoWithTheUsageText) {
    const std::string bankFile = MakeBank("bank.SPB");
    // The slot cases sit just outside the range 1 to 128 at both ends, and one leaves the value
    // out. Others leave out something the command needs, such as the slot when a bank becomes a
    // single performance, or the layer for a parameter that each layer has.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play", bankFile},
        {"info"},
        {"info", bankFile, "extra"},
        {"dump", bankFile, "--slot", "0"},
        {"dump", bankFile, "--slot", "129"},
        {"dump", bankFile, "--slot"},
        {"convert", bankFile, PathOf("x.MID"), "--user-bank", "3"},
        {"convert", bankFile, PathOf("x.SPF")},
        {"sysex", "NoSuchParameter", "1"},
        {"sysex", "LFOSpeed", "64"},
        {"sysex", "LayerVolume", "64", "--all-layers"},
        {"sysex", "PitchBendRange", "200"},
        {"sysex", "PitchBendRange", "sixty"},
        {"sysex", "KnobValue", "64"},
        {"sysex", "Category", "1", "--verbose"},
    };
    for (const auto& words : cases) {
        // The first case has no words at all, so the trace prints the whole list instead of its
        // first element.
        SCOPED_TRACE(::testing::PrintToString(words));
        const ProgramRun run = RunCli(words);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: sonvirelle-cli"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CommandLineTool, OptionsMayComeBeforeTheFileAndHelpDescribesACommand) {
    const std::string bankFile = MakeBank("bank.SPB");
    const ProgramRun before = RunCli({"dump", "--slot", "2", bankFile});
    EXPECT_EQ(before.exitCode, 0) << before.err;
    EXPECT_EQ(before.out, RunCli({"dump", bankFile, "--slot", "2"}).out);

    const ProgramRun help = RunCli({"convert", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--user-bank"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST_F(CommandLineTool, SysExPrintsTheFramesTheEditorSends) {
    struct Case {
        std::vector<std::string> words;
        std::string frames;
    };
    // The values are split in different ways. Tempo 200 is sent as 01 48, since 1 * 128 + 72 =
    // 200, while Detune 200 is sent as 0C 08, since 12 * 16 + 8 = 200. VoiceBank 1027 takes three
    // frames with 08, 03 and 00, as 8 * 128 + 3 = 1027. Assign2Layer 4 goes out as 03, one less
    // than typed. In the name frame the bytes from 00 08 to the last letter add up to 905, and the
    // closing 77 (119) brings that to 1024, a multiple of 128.
    const Case cases[] = {
        {{"PitchBendRange", "88"}, "F0 43 10 63 60 00 63 58 F7\n"},
        {{"ArpTempo", "200"}, "F0 43 10 63 60 00 2F 01 48 F7\n"},
        {{"Detune", "200", "--layer", "2"}, "F0 43 10 63 60 02 05 0C 08 F7\n"},
        {{"LFOSpeed", "70", "--all-layers"},
         "F0 43 10 63 60 01 1E 46 F7\nF0 43 10 63 60 02 1E 46 F7\n"
         "F0 43 10 63 60 03 1E 46 F7\nF0 43 10 63 60 04 1E 46 F7\n"},
        {{"VoiceBank", "1027", "--layer", "2"},
         "F0 43 10 63 60 02 00 08 F7\nF0 43 10 63 60 02 01 03 F7\nF0 43 10 63 60 02 02 00 F7\n"},
        {{"Assign2Layer", "4", "--index", "3"}, "F0 43 10 63 60 00 26 03 00 F7\n"},
        {{"SceneKnob", "5", "--scene", "2", "--index", "1"}, "F0 43 10 63 60 00 12 05 F7\n"},
        {{"PerfName", "InitPerf"}, "F0 43 00 63 00 08 60 00 00 49 6E 69 74 50 65 72 66 77 F7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "sysex");
        const ProgramRun run = RunCli(words);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.frames);
    }
}

TEST_F(CommandLineTool, DecodePrintsOneLinePerMessageAndFailsOnAMalformedOne) {
    struct Case {
        std::vector<std::string> words;
        int exitCode;
        std::string out;
    };
    // A message may come as one argument or spread over several, and spaces, commas and 0x
    // prefixes are accepted. In the first case 6A is 106; in the third, 3C is note 60, shown as
    // C3, and 64 is velocity 100. A short frame is still printed but makes the exit code 1,
    // whereas text that is not hexadecimal prints nothing on standard output.
    const Case cases[] = {
        {{"F0 43 10 63 60 01 1E 6A F7"}, 0, "param  layer 1  LFO Speed = 106\n"},
        {{"F0", "43", "10", "63", "60", "01", "1E", "6A", "F7"},
         0,
         "param  layer 1  LFO Speed = 106\n"},
        {{"903C64", "F8", "0xF0,0x43,0x20,0x63,0x50,0x00,0x00,0xF7"},
         0,
         "note on ch 1  C3 100\nclock\nrequest system settings\n"},
        {{"F0 43 10 63 60 F7"}, 1, "param  short frame: F0 43 10 63 60 F7\n"},
        {{"F0 4G"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "decode");
        const ProgramRun run = RunCli(words);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(CommandLineTool, DumpWritesEveryParameterAsValidJson) {
    const std::string bankFile = MakeBank("bank.SPB");
    const ProgramRun run = RunCli({"dump", bankFile, "--slot", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ofstream(PathOf("dump.json")) << run.out;
    // Python's own JSON parser reads the dump, so output that merely resembles JSON makes the
    // script fail.
    const ProgramRun checked = Execute(
        {"/usr/bin/python3", "-c",
         "import json, sys; d = json.load(open(sys.argv[1])); p = d['parameters'];"
         "print(d['slot'], d['PerfName'], len(p), p['Category'], p['LFOSpeed'], p['SceneKnob'][15],"
         " p['Assign2Layer'], p['PitchBendRange'])",
         PathOf("dump.json")});
    ASSERT_EQ(checked.exitCode, 0) << checked.err << run.out;
    // The number of parameters comes from the catalogue, so adding a parameter there does not
    // break this line, while one missing from the dump does.
    EXPECT_EQ(checked.out, "3 InitPerf " + std::to_string(ParameterCatalogue().size()) +
                               " 22 [64, 64, 99, 64] 64 [0, 1, 2, 3] 66\n");

    const ProgramRun named = RunCli({"dump", bankFile, "--slot", "2"});
    EXPECT_NE(named.out.find("\"PerfName\": \"Sub\\\"Bass\""), std::string::npos) << named.out;
}

// A bank whose slots 2..5 each differ from slot 1 in one way; slot 6 is empty.
std::string MakeVariants(const std::string& path) {
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    bank.SetPerfName(0, "Grand");
    // The values that the variants change are first set to known ones, so the expected differences
    // do not depend on the defaults of a new bank. Layers count from 1, slots from 0.
    for (int layer = 1; layer <= LayerCount; ++layer) {
        bank.SetFilterCutoff(0, layer, false, 64);
        bank.SetLFOSpeed(0, layer, false, 64);
    }
    bank.SetNoteLimitLow(0, 1, false, 0);
    // The copies are made before any of the edits below, so each variant differs from slot 1 by
    // its own change alone.
    for (int perf = 1; perf < 5; ++perf) {
        bank.CopyPerformance(0, perf);
    }
    bank.SetFilterCutoff(1, 2, false, 80);
    bank.SetPerfName(2, "Grand 2");
    // With true the change goes to all four layers although layer 1 is named, and the diff test
    // accordingly expects four lines for slot 4.
    bank.SetLFOSpeed(3, 1, true, 10);
    bank.SetNoteLimitLow(4, 1, false, 36);
    bank.SetKnobValue(4, 3, 70);
    bank.InitPerformance(5, true);
    EXPECT_TRUE(bank.SaveBankFile(path, false, 1));
    return path;
}

TEST_F(CommandLineTool, DiffPrintsEachDifferingParameterAndExitsByTheOutcome) {
    const std::string bank = MakeVariants(PathOf("variants.SPB"));
    // Builds the bank:number form by which the command line picks one performance out of a bank
    // file.
    const auto slot = [&](int number) { return bank + ":" + std::to_string(number); };
    ASSERT_EQ(RunCli({"convert", bank, PathOf("grand.SPF"), "--slot", "1"}).exitCode, 0);
    ASSERT_EQ(RunCli({"convert", bank, PathOf("grand2.SYX"), "--slot", "3"}).exitCode, 0);
    std::ofstream(PathOf("bad.SPF")) << "not a performance";
    struct Case {
        std::string a;
        std::string b;
        int exitCode;
        std::string out;
        std::string err;
    };
    // As with diff programs in general, 0 means equal, 1 different and 2 trouble, and the value of
    // the first argument stands left of the arrow. Notes are printed by name: 0 is C-2 and 36,
    // three octaves higher, is C1. Comparing slot 3 with slot 2 reports the changes of both, as
    // each is compared with the other and not with slot 1.
    const Case cases[] = {
        {slot(1), PathOf("grand.SPF"), 0, "", ""},
        {slot(1), slot(2), 1, "FilterCutoff [layer 2]: 64 -> 80\n", ""},
        {PathOf("grand.SPF"), PathOf("grand2.SYX"), 1, "PerfName: \"Grand   \" -> \"Grand 2 \"\n",
         ""},
        {slot(1), slot(4), 1,
         "LFOSpeed [layer 1]: 64 -> 10\nLFOSpeed [layer 2]: 64 -> 10\n"
         "LFOSpeed [layer 3]: 64 -> 10\nLFOSpeed [layer 4]: 64 -> 10\n",
         ""},
        {slot(5), slot(1), 1, "KnobValue [knob 3]: 70 -> 64\nNoteLimitLow [layer 1]: C1 -> C-2\n",
         ""},
        {slot(3), slot(2), 1,
         "PerfName: \"Grand 2 \" -> \"Grand   \"\nFilterCutoff [layer 2]: 64 -> 80\n", ""},
        {slot(1), PathOf("bad.SPF"), 2, "",
         "sonvirelle-cli: " + PathOf("bad.SPF") + ": This is NOT a valid Performance-file!\n"},
        {PathOf("missing.SYX"), slot(1), 2, "",
         "sonvirelle-cli: " + PathOf("missing.SYX") + ": Unable to open file!\n"},
        {bank, slot(1), 2, "",
         "sonvirelle-cli: " + bank + ": a bank holds 128 performances: name one as " + bank +
             ":N\n"},
        {slot(129), slot(1), 2, "", "sonvirelle-cli: " + slot(129) + ": slots are 1..128\n"},
        {slot(1), slot(6), 2, "", "sonvirelle-cli: " + slot(6) + ": slot 6 holds no performance\n"},
        {PathOf("grand.SPF:2"), slot(1), 2, "",
         "sonvirelle-cli: " + PathOf("grand.SPF:2") + ": only a bank file has slots\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " " + c.b);
        const ProgramRun run = RunCli({"diff", c.a, c.b});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(CommandLineTool, DiffAsJsonListsTheDifferencesWithTheirValues) {
    const std::string bank = MakeVariants(PathOf("variants.SPB"));
    const ProgramRun run = RunCli({"diff", "--json", bank + ":3", bank + ":5"});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    std::ofstream(PathOf("diff.json")) << run.out;
    // The script uses get for the layer, the index and the raw values, so a key that does not
    // apply prints None. NoteLimitLow shows both forms: the note names C-2 and C1, and the numbers
    // 0 and 36.
    const ProgramRun checked =
        Execute({"/usr/bin/python3", "-c",
                 "import json, sys\n"
                 "for d in json.load(open(sys.argv[1])):\n"
                 "    print(d['name'], d.get('layer'), d.get('index'), d['a'], d['b'],"
                 " d.get('values'))",
                 PathOf("diff.json")});
    ASSERT_EQ(checked.exitCode, 0) << checked.err << run.out;
    EXPECT_EQ(checked.out, "PerfName None None \"Grand 2 \" \"Grand   \" None\n"
                           "KnobValue None 3 64 70 [64, 70]\n"
                           "NoteLimitLow 1 None C-2 C1 [0, 36]\n");

    const ProgramRun equal = RunCli({"diff", "--json", bank + ":1", bank + ":1"});
    EXPECT_EQ(equal.exitCode, 0);
    EXPECT_EQ(equal.out, "[]\n");
}

// A performance read back from a file the command line wrote.
PerformanceRecord ReadBack(const std::string& path, int perf = 0) {
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    // The comparison is case-sensitive, so a bank has to be named with .SPB in capitals to be read
    // as one. Any other file is loaded as a single performance into slot 0, where perf has to stay
    // 0.
    const bool bankFile = path.ends_with(".SPB");
    EXPECT_TRUE(bankFile ? bank.LoadBankFile(path) : bank.LoadPerformanceFile(0, path)) << path;
    // Starts out all zero, which is also what the exploring test expects to read back from a slot
    // that holds no performance.
    PerformanceRecord record{};
    bank.CopyOut(perf, record);
    return record;
}

// randomize, morph and explore write what the core's exploring gives for the same input.
TEST_F(CommandLineTool, ExploringCommandsWriteWhatTheAlgorithmsGive) {
    const std::string bank = MakeVariants(PathOf("variants.SPB"));
    // Slot 4 is index 3 in the bank, the variant with LFO speed 10 on all layers. It serves as the
    // second performance, given to the commands as a SysEx file and to the core functions as a
    // record.
    ASSERT_EQ(RunCli({"convert", bank, PathOf("lead.SYX"), "--slot", "4"}).exitCode, 0);
    const PerformanceRecord grand = ReadBack(bank, 0);
    const PerformanceRecord lead = ReadBack(bank, 3);
    // The same locks as --keep lfospeed and --keep layer2 in the first case below: one parameter
    // by name and one whole section.
    ExploreLocks locks;
    locks.Parameters = {Param::LFOSpeed};
    locks.Sections[static_cast<std::size_t>(Section::Layer2)] = true;
    std::vector<PerformanceRecord> round = FirstRound(grand, {.Candidates = 5, .Seed = 3});
    std::vector<PerformanceRecord> bred =
        NextRound(std::array{grand, lead}, {.Candidates = 5, .AmountPercent = 40, .Seed = 8});
    // The first two entries are dropped, so the five candidates asked for here line up with the
    // three that --candidates 3 asks for. The command's file starts with the first input and goes
    // on with what is left.
    bred.erase(bred.begin(), bred.begin() + 2);
    struct Case {
        std::vector<std::string> words;
        std::string out;
        std::vector<PerformanceRecord> expected; // slot by slot from the first
    };
    // The seeds are fixed so that the command and the core functions draw the same random changes.
    // Morphing at 0 and at 1 has to give the two inputs back unchanged. The empty record that ends
    // both explore lists checks that the slot after the last candidate is left empty.
    const Case cases[] = {
        {{"randomize", bank + ":1", PathOf("r.SPF"), "--amount", "30", "--seed", "7", "--keep",
          "lfospeed", "--keep", "layer2"},
         PathOf("r.SPF"),
         {Mutate(grand, {30, 7, locks, {}})}},
        {{"randomize", PathOf("lead.SYX"), PathOf("r.SYX"), "--amount", "100", "--seed", "1"},
         PathOf("r.SYX"),
         {Mutate(lead, {100, 1, {}, {}})}},
        {{"morph", bank + ":1", PathOf("lead.SYX"), PathOf("m0.SPF"), "--at", "0"},
         PathOf("m0.SPF"),
         {grand}},
        {{"morph", bank + ":1", PathOf("lead.SYX"), PathOf("m1.SPF"), "--at", "1"},
         PathOf("m1.SPF"),
         {lead}},
        {{"morph", bank + ":1", PathOf("lead.SYX"), PathOf("m.SYX"), "--at", "0.4"},
         PathOf("m.SYX"),
         {MorphPair(grand, lead, 0.4)}},
        {{"explore", bank + ":1", PathOf("e.SPB"), "--candidates", "5", "--seed", "3"},
         PathOf("e.SPB"),
         {grand, round[0], round[1], round[2], round[3], round[4], PerformanceRecord{}}},
        {{"explore", bank + ":1", PathOf("w.SPB"), "--candidates", "3", "--seed", "8", "--amount",
          "40", "--with", PathOf("lead.SYX")},
         PathOf("w.SPB"),
         {grand, bred[0], bred[1], bred[2], PerformanceRecord{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const ProgramRun run = RunCli(c.words);
        // Fatal, because without a written file the comparisons below would just add failures that
        // hide this one. A run with a given seed prints nothing, as the caller knows the seed
        // already.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        for (std::size_t perf = 0; perf < c.expected.size(); ++perf) {
            EXPECT_EQ(ReadBack(c.out, static_cast<int>(perf)), c.expected[perf]) << perf;
        }
    }
    // Without --seed a fresh one is told, and gives the same performance again.
    const ProgramRun fresh = RunCli({"randomize", bank + ":1", PathOf("f.SPF"), "--amount", "50"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    ASSERT_TRUE(fresh.out.starts_with("seed ")) << fresh.out;
    // Takes the number between the five characters of the prefix and the line end, hence six less
    // than the full length: "seed 42" with its line end is 8 characters long, and 2 are taken from
    // position 5.
    const std::string seed = fresh.out.substr(5, fresh.out.size() - 6);
    ASSERT_EQ(RunCli({"randomize", bank + ":1", PathOf("g.SPF"), "--amount", "50", "--seed", seed})
                  .exitCode,
              0);
    EXPECT_EQ(ReadBytes(PathOf("f.SPF")), ReadBytes(PathOf("g.SPF")));
    // An existing file stays unless --force.
    const ProgramRun again =
        RunCli({"morph", bank + ":1", bank + ":2", PathOf("m0.SPF"), "--at", "1"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(ReadBack(PathOf("m0.SPF")), grand);
    EXPECT_EQ(RunCli({"morph", bank + ":1", bank + ":2", PathOf("m0.SPF"), "--at", "1", "--force"})
                  .exitCode,
              0);
    EXPECT_EQ(ReadBack(PathOf("m0.SPF")), ReadBack(bank, 1));
}

TEST_F(CommandLineTool, ExploringCommandsRefuseBadInputAndWriteNothing) {
    const std::string bank = MakeVariants(PathOf("variants.SPB"));
    const std::string in = bank + ":1";
    const std::string out = PathOf("out.SPF");
    const std::string outBank = PathOf("out.SPB");
    std::ofstream(PathOf("bad.SPF")) << "not a performance";
    // Exit code 2 here covers unreadable input files too, which convert and info answer with 1.
    // The candidate counts 0 and 128 lie just outside the range, since the starting performance
    // takes the first of the 128 slots. nan has a case of its own because it compares false with
    // both limits. The morph with three words lacks its second input.
    const std::vector<std::vector<std::string>> cases = {
        {"randomize", in, out},
        {"randomize", in, out, "--amount", "101"},
        {"randomize", in, out, "--amount", "-1"},
        {"randomize", in, out, "--amount", "lots"},
        {"randomize", in, out, "--amount", "10", "--keep", "NoSuchThing"},
        {"randomize", in, out, "--amount", "10", "--keep", "layer5"},
        {"randomize", in, out, "--amount", "10", "--seed", "-3"},
        {"randomize", PathOf("missing.SPF"), out, "--amount", "10"},
        {"randomize", PathOf("bad.SPF"), out, "--amount", "10"},
        {"randomize", bank, out, "--amount", "10"},
        {"randomize", bank + ":6", out, "--amount", "10"},
        {"randomize", in, PathOf("out.txt"), "--amount", "10"},
        {"randomize", in, outBank, "--amount", "10"},
        {"morph", in, bank + ":2", out},
        {"morph", in, bank + ":2", out, "--at", "1.5"},
        {"morph", in, bank + ":2", out, "--at", "-0.1"},
        {"morph", in, bank + ":2", out, "--at", "nan"},
        {"morph", in, PathOf("missing.SYX"), out, "--at", "0.5"},
        {"morph", in, out, "--at", "0.5"},
        {"explore", in, outBank, "--candidates", "0"},
        {"explore", in, outBank, "--candidates", "128"},
        {"explore", in, outBank, "--amount", "200"},
        {"explore", in, outBank, "--with", PathOf("missing.SPF")},
        {"explore", in, outBank, "--keep", "Name"},
        {"explore", in, out},
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(::testing::PrintToString(words));
        const ProgramRun run = RunCli(words);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: sonvirelle-cli"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // Looked at after each command, as both names are shared by the whole list and a file left
        // by one case would otherwise be blamed on a later one.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(outBank));
    }
    for (const char* command : {"randomize", "morph", "explore"}) {
        const ProgramRun help = RunCli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find(command), std::string::npos);
    }
}

// The transfers against the built-in instrument (every slot the default performance), with a
// data folder of the test's own for the backups.
class TransferCommands : public CommandLineTool {
protected:
    void SetUp() override {
        // Must come first, since PathOf needs the folder it makes. The variable set after it is
        // inherited by the children, so their backups land in that folder and not among the user's
        // own.
        CommandLineTool::SetUp();
        ::setenv("XDG_DATA_HOME", PathOf("data").c_str(), 1);
    }
    fs::path BackupFolder() const { return PathOf("data/Orvanto/Sonvirelle/backups"); }

    // A bank whose every slot is a performance of its own: "Live001 ".."Live128 ".
    std::string MakeFullBank(const std::string& name) const {
        BankWorkspace workspace;
        TPerfBank bank(nullptr, workspace);
        for (int perf = 0; perf < BankSize; ++perf) {
            // Adding 1001 and dropping the first digit pads the number with zeros: index 0 gives
            // 1001 and so 001, index 127 gives 1128 and so 128. With Live in front, each name is
            // seven characters long.
            bank.SetPerfName(perf, "Live" + std::to_string(1001 + perf).substr(1));
            // A second value that differs from slot to slot, so a slot that ended up in the wrong
            // place would show in more than its name.
            bank.SetLFOSpeed(perf, 1, false, perf % 128);
        }
        const std::string path = PathOf(name);
        EXPECT_TRUE(bank.SaveBankFile(path, false, 0));
        return path;
    }
};

TEST_F(TransferCommands, ARangeReceivedIntoABankFileReplacesOnlyThatRangeAndKeepsACopy) {
    const std::string live = MakeFullBank("live.SPB");
    // Read before the command rewrites the file, to be compared with the backup afterwards.
    const Bytes before = ReadBytes(live);
    const ProgramRun run = RunCli(
        {"receive", live, "--user-bank", "1", "--from", "1", "--to", "2", "--force", "--emulator"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("received 001-002 of User-1"), std::string::npos) << run.err;

    BankWorkspace workspace;
    TPerfBank received(nullptr, workspace);
    // Each bank gets a workspace of its own, so loading the second cannot disturb the first.
    BankWorkspace oldWorkspace;
    TPerfBank old(nullptr, oldWorkspace);
    ASSERT_TRUE(received.LoadBankFile(live));
    // MakeFullBank writes the same performances on each call, so a second file stands for what the
    // first one held before the range was received.
    ASSERT_TRUE(old.LoadBankFile(MakeFullBank("old.SPB")));
    EXPECT_EQ(received.GetPerfName(0), "InitPerf");
    EXPECT_EQ(received.GetPerfName(1), "InitPerf");
    for (int perf = 2; perf < BankSize; ++perf) {
        PerformanceRecord kept{};
        PerformanceRecord was{};
        received.CopyOut(perf, kept);
        old.CopyOut(perf, was);
        // Fatal, so that a wrong offset stops at the first slot and does not report up to 126 of
        // them. The slot number is the index plus 1, as on the command line.
        ASSERT_EQ(kept, was) << "slot " << perf + 1;
    }
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(BackupFolder())) {
        copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    // The copy's name begins with that of the file it was made from, followed by a dot and a
    // further part that is left open here.
    EXPECT_TRUE(copies[0].filename().string().starts_with("live.SPB.")) << copies[0];
    EXPECT_EQ(ReadBytes(copies[0]), before);

    // Part of a file that is not a bank is not received into: the file stays as it is.
    std::ofstream(PathOf("notes.SPB")) << "not a bank";
    // Receiving a part means keeping the rest of the file, which is impossible when the file is
    // not a bank. Not even --force lets the command replace it, and leaving out --from still
    // counts as a part because of --to.
    const ProgramRun refused = RunCli(
        {"receive", PathOf("notes.SPB"), "--user-bank", "1", "--to", "2", "--force", "--emulator"});
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("nothing was received"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadText(PathOf("notes.SPB")), "not a bank");
}

} // namespace
} // namespace sonvirelle

namespace sonvirelle {
namespace {

// The library commands, each test with a library of its own.
class LibraryCommands : public CommandLineTool {
protected:
    void SetUp() override {
        // Makes the folder that PathOf refers to, so it has to run before the data folder is
        // redirected. Each test thereby starts without a library, and the user's own is not
        // touched.
        CommandLineTool::SetUp();
        ::setenv("XDG_DATA_HOME", PathOf("data").c_str(), 1);
    }
    std::string LibraryFile() const { return PathOf("data/Orvanto/Sonvirelle/library.sqlite"); }
};

TEST_F(LibraryCommands, AddSearchAndExportWorkOnTheEditorsLibrary) {
    // The folder name old and the file name live are part of the test: the searches further down
    // find performances by them and not only by their names.
    fs::create_directories(PathOf("banks/old"));
    const std::string bankFile = MakeBank("banks/old/live.SPB");
    std::ofstream(PathOf("banks/broken.SPF")) << "not a performance";
    std::ofstream(PathOf("banks/readme.txt")) << "ignored";

    const ProgramRun added = RunCli({"library", "add", PathOf("banks")});
    EXPECT_EQ(added.exitCode, 1); // one file was broken; the good one is kept all the same
    // The broken file counts as read but the .txt file does not, which makes two. Of the bank's
    // 128 slots just the three filled ones are counted.
    EXPECT_EQ(added.out, "files read: 2, performances: 3, new to the library: 3\n");
    EXPECT_EQ(added.err, "sonvirelle-cli: " + PathOf("banks/broken.SPF") +
                             ": This is NOT a valid Performance-file!\n");
    // Adding the same file again reads its three performances but stores none of them twice.
    const ProgramRun again = RunCli({"library", "add", bankFile});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "files read: 1, performances: 3, new to the library: 0\n");

    // Case does not matter, and all words have to match: every performance comes from live.SPB,
    // but gr leaves only Grand. Results are sorted by name and not by slot, so slot 3 comes before
    // slot 2 in the third search. A search without a match still exits with 0.
    const struct {
        std::vector<std::string> words;
        std::string out;
    } searches[] = {
        {{"sub"}, "Ba Sub\"Bass " + bankFile + ":002\n"},
        {{"live", "gr"}, "Pf Grand    " + bankFile + ":001\n"},
        {{"old"},
         "Pf Grand    " + bankFile + ":001\nSq InitPerf " + bankFile + ":003\nBa Sub\"Bass " +
             bankFile + ":002\n"},
        {{"nothing-like-it"}, ""},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.words[0]);
        std::vector<std::string> words = {"library", "search"};
        words.insert(words.end(), search.words.begin(), search.words.end());
        const ProgramRun run = RunCli(words);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, search.out);
    }
    const ProgramRun json = RunCli({"library", "search", "bass", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"name\": \"Sub\\\"Bass\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"slot\": 2,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"how\": \"imported\""), std::string::npos) << json.out;

    const std::string exported = PathOf("grand.SPB");
    const ProgramRun export1 = RunCli({"library", "export", "grand", exported});
    EXPECT_EQ(export1.exitCode, 0) << export1.err;
    EXPECT_EQ(Lines(RunCli({"info", exported}).out)[0], "001 Pf Grand   ");
    const Bytes first = ReadBytes(exported);
    const ProgramRun refused = RunCli({"library", "export", "old", exported});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("already exists! Overwrite?"), std::string::npos);
    EXPECT_EQ(ReadBytes(exported), first);
    EXPECT_EQ(RunCli({"library", "export", "old", exported, "--force"}).exitCode, 0);
    // The export fills the new bank in the order of the search results, so the performance from
    // slot 2 of the source ends up in slot 3.
    EXPECT_EQ(Lines(RunCli({"info", exported}).out)[2], "003 Ba Sub\"Bass");
    const ProgramRun none = RunCli({"library", "export", "zzz", PathOf("none.SPB")});
    // Unlike a search, an export that matches nothing is a failure and writes no file.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_FALSE(fs::exists(PathOf("none.SPB")));
}

// Bytes a terminal acts on: every control character but the line end (ESC above all).
bool HoldsTerminalControls(const std::string& text) {
    return std::ranges::any_of(text, [](char c) {
        // char may be signed, and a byte of 0x80 or more would then be negative and pass the test
        // for less than 0x20. The cast keeps such bytes out.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\n';
    });
}

// A SysEx file's messages as hex words, one word per message.
std::vector<std::string> HexWords(const Bytes& bytes) {
    std::vector<std::string> words;
    for (const std::uint8_t byte : bytes) {
        static constexpr char digits[] = "0123456789ABCDEF";
        // SysEx data bytes stay below 0x80, so F0 can only be the start of a message and opens a
        // new word. The check for an empty list gives bytes ahead of the first F0 a word as well,
        // and keeps back from being called on nothing.
        if (byte == 0xF0 || words.empty()) {
            words.emplace_back();
        }
        // The high four bits come first, then the low four: 0x5A is appended as 5 and A.
        words.back() += {digits[byte >> 4], digits[byte & 0xF]};
    }
    return words;
}

// Names are 7-bit, so a file whose names hold escape sequences loads; no command may hand those
// bytes to the terminal (set its title, clear the screen).
TEST_F(LibraryCommands, NamesWithControlBytesArePrintedWithQuestionMarksByEveryCommand) {
    const std::string title = "A\x1B]0;X\x07\x7F"; // sets the terminal's title
    const std::string clear = "\x1B[2JBass";       // clears the screen
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    for (const auto& [slot, name] : {std::pair{0, title}, std::pair{1, clear}}) {
        // The name is the first eight bytes of the record. Reading the record, overwriting those
        // bytes and putting it back leaves the other values alone and lets the control bytes reach
        // the file as they are.
        PerformanceRecord record{};
        bank.CopyOut(slot, record);
        std::copy(name.begin(), name.end(), record.begin());
        bank.CopyIn(slot, record);
        bank.SetCategory(slot, 1);
    }
    const std::string bankFile = PathOf("names.SPB");
    ASSERT_TRUE(bank.SaveBankFile(bankFile, false, 1));
    ASSERT_EQ(RunCli({"convert", bankFile, PathOf("one.SYX"), "--slot", "1"}).exitCode, 0);
    ASSERT_EQ(RunCli({"library", "add", bankFile}).exitCode, 0);

    // Turns the converted file into arguments for decode, one per SysEx message, so that the name
    // frame among them is printed too.
    std::vector<std::string> decode = HexWords(ReadBytes(PathOf("one.SYX")));
    decode.insert(decode.begin(), "decode");
    const struct {
        std::vector<std::string> words;
        std::string shown; // a line the output holds; empty where JSON escapes the bytes
    } commands[] = {
        {{"info", bankFile}, "001 Pf A?]0;X??\n002 Pf ?[2JBass\n"},
        {{"info", PathOf("one.SYX")}, "001 Pf A?]0;X??\n"},
        {{"diff", bankFile + ":1", bankFile + ":2"}, "PerfName: \"A?]0;X??\" -> \"?[2JBass\"\n"},
        {decode, "  \"A?]0;X??\""},
        {{"library", "search", "names"}, "Pf ?[2JBass " + bankFile + ":002\n"},
        {{"library", "search", "names", "--json"}, ""},
        {{"dump", bankFile, "--slot", "1"}, ""},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.words[0] + " " + command.words[1]);
        const ProgramRun run = RunCli(command.words);
        // diff exits with 1 because the two names differ, while the other commands should end with
        // 0; both are accepted here.
        EXPECT_LE(run.exitCode, 1) << run.err;
        EXPECT_FALSE(HoldsTerminalControls(run.out + run.err)) << run.out;
        // Searching for an empty string always succeeds, so for the two JSON outputs this line
        // asks nothing and the check for control bytes is the one that counts.
        EXPECT_NE(run.out.find(command.shown), std::string::npos) << run.out;
    }
}

TEST_F(LibraryCommands, ADamagedLibraryIsReportedAndLeftAsItWas) {
    // A stream does not create missing folders, so the library's folder has to exist before the
    // damaged file can be put there.
    fs::create_directories(fs::path(LibraryFile()).parent_path());
    // A block of equal letters lacks the header that an SQLite database begins with, so the file
    // is there and readable but cannot be used as one.
    std::ofstream(LibraryFile()) << std::string(4096, 'x');
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"library", "search", "x"},
          std::vector<std::string>{"library", "add", MakeBank("bank.SPB")}}) {
        const ProgramRun run = RunCli(words);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("library.sqlite cannot be used: "), std::string::npos) << run.err;
    }
    // Both a reading and a writing command have run by now, and neither may have replaced the file
    // with a new, empty library.
    EXPECT_EQ(ReadText(LibraryFile()), std::string(4096, 'x'));
}

} // namespace
} // namespace sonvirelle
