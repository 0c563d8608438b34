/*
 * Runs the emulator as a child process and works out its state from the log it prints and the
 * state file it keeps. Received decodes the logged input messages, and Replay feeds them to a
 * fresh model loaded from the state file. EditBuffer and ReplayedBank belong before Stop, while
 * that file still holds the banks the emulator started with. StoredBank reads the file alone and
 * so shows what was saved.
 */
#include "EmulatorProgram.h"

#include "EmulatorStateFile.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

namespace sonvirelle::e2e {

namespace {

std::vector<std::string> Arguments(const std::string& name, const std::filesystem::path& state,
                                   const std::vector<std::string>& faults) {
    std::vector<std::string> arguments = {
        SONVIRELLE_EMULATOR, "--api",   "jack",        "--name", name,
        "--verbose",         "--state", state.string()};
    arguments.insert(arguments.end(), faults.begin(), faults.end());
    return arguments;
}

} // namespace

// Name and State are declared before Process in the class, so State is already built when
// Arguments reads it.
EmulatorProgram::EmulatorProgram(const std::filesystem::path& folder, const std::string& name,
                                 const std::vector<std::string>& faults)
    : Name(name), State(folder / (name + ".state")),
      Process(Arguments(name, State, faults), {}, folder / (name + ".log")) {}

bool EmulatorProgram::Ready() {
    // 200 attempts with 50 ms between them give the emulator about ten seconds; one that ends
    // early stops the loop at once.
    for (int attempt = 0; attempt < 200 && Process.Running(); ++attempt) {
        if (Output().find("ready") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::vector<Message> EmulatorProgram::Received() const {
    std::vector<Message> messages;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
        // Keeps lines that start with "in "; "in F0 43" passes "F0 43" on to FromHex.
        if (line.rfind("in ", 0) == 0) {
            messages.push_back(FromHex(line.substr(3)));
        }
    }
    return messages;
}

std::unique_ptr<Zq4nEmulator> EmulatorProgram::Replay() const {
    auto replay = std::make_unique<Zq4nEmulator>();
    std::string error;
    // Without a state file the model keeps the banks it was constructed with.
    if (std::filesystem::exists(State)) {
        EmulatorStateFile::Load(State.string(), *replay, error);
    }
    for (const Message& message : Received()) {
        replay->Receive(message);
    }
    return replay;
}

PerformanceRecord EmulatorProgram::EditBuffer() const {
    return Replay()->EditBuffer();
}

UserBankMemory EmulatorProgram::ReplayedBank(int userBank) const {
    return Replay()->UserBank(userBank);
}

int EmulatorProgram::Stop() {
    return Process.Stop();
}

UserBankMemory EmulatorProgram::StoredBank(int userBank) const {
    Zq4nEmulator memory;
    std::string error;
    // A failed load throws, so a test cannot mistake the model's initial banks for stored ones.
    if (!EmulatorStateFile::Load(State.string(), memory, error)) {
        throw std::runtime_error(error);
    }
    return memory.UserBank(userBank);
}

void EmulatorProgram::WriteState(const std::filesystem::path& path, const UserBankMemory& userBank1,
                                 const UserBankMemory& userBank2) {
    Zq4nEmulator memory;
    memory.UserBank(1) = userBank1;
    memory.UserBank(2) = userBank2;
    std::string error;
    if (!EmulatorStateFile::Save(path.string(), memory, error)) {
        throw std::runtime_error(error);
    }
}

Message FromHex(const std::string& text) {
    Message bytes;
    std::istringstream in(text);
    // Tokens are split at white space and read in base 16, so "F0" becomes 240; std::stoi throws
    // on a token that does not start as a number.
    for (std::string token; in >> token;) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(token, nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const Message& bytes) {
    std::ostringstream out;
    out << std::uppercase << std::hex << std::setfill('0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The width holds for one output only and is set again for each byte, so 6 prints as "06".
        // The cast makes the stream print a number instead of a character.
        out << (i == 0 ? "" : " ") << std::setw(2) << static_cast<int>(bytes[i]);
    }
    return out.str();
}

} // namespace sonvirelle::e2e
