/*
 * Finds and opens MIDI ports by name and runs a bank transfer without an event loop. Incoming
 * SysEx reaches Arrived on the MIDI system's thread and is queued under QueueMutex; Run, on the
 * caller's thread, takes it out, hands it to the transfer and fires the LoopClock when its
 * deadline passes. The transfer sends through SendLongMsg and gets received bytes through
 * ReleaseSysEx. A failed send is remembered until SendProblem is asked.
 */
#include "CliMidi.h"

#include "BuiltInEmulatorBackend.h"
#include "DefaultMidiBackends.h"
#include "VoiceCatalogue.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace sonvirelle::cli {

namespace {

constexpr const char* ClientName = "sonvirelle-cli";

// Compares byte by byte, and texts of different length are unequal. The casts are needed because
// std::tolower is undefined for negative char values.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// JACK appends "-01", "-02" ... to a client name already in use, so an instrument's output may
// be listed as "name-01:port" next to its input "name:port".
std::string WithoutJackClientNumber(const std::string& name) {
    const std::size_t colon = name.find(':');
    const std::size_t dash = name.rfind('-', colon);
    // "synth-01:out" becomes "synth:out", while "synth:out-01" stays, as the search for the dash
    // starts at the colon and goes back. "synth-:out" needs its own test, because all_of is true
    // for an empty range.
    if (colon == std::string::npos || dash == std::string::npos || dash + 1 == colon ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1,
                     name.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return name;
    }
    return name.substr(0, dash) + name.substr(colon);
}

} // namespace

// The exact name, else the first that differs in letter case only, else in JACK's client
// number only.
std::optional<std::string> FindPort(const std::vector<std::string>& names,
                                    const std::string& wanted) {
    // Each rule goes through all the names before the next is tried, so an exact match at the end
    // of the list beats a looser one at its start.
    const std::function<bool(const std::string&)> rules[] = {
        [&](const std::string& name) { return name == wanted; },
        [&](const std::string& name) { return SameIgnoringCase(name, wanted); },
        [&](const std::string& name) {
            // The number is taken off the listed name only: "synth:out" finds "synth-01:out", but
            // "synth-01:out" does not find "synth:out".
            return SameIgnoringCase(WithoutJackClientNumber(name), wanted);
        },
    };
    for (const auto& rule : rules) {
        if (const auto found = std::ranges::find_if(names, rule); found != names.end()) {
            return *found;
        }
    }
    return std::nullopt;
}

std::unique_ptr<MidiBackend> OpenMidiSystem(const MidiChoice& choice, std::string& problem) {
    if (choice.emulator) {
        return std::make_unique<BuiltInEmulatorBackend>();
    }
    // Anything but "jack" means ALSA here; the command line accepts only these two.
    auto system = OpenSystemMidi(choice.api == "jack" ? SystemMidiApi::Jack : SystemMidiApi::Alsa,
                                 ClientName);
    if (!system) {
        problem = "the MIDI system (" + choice.api + ") cannot be reached";
    }
    return system;
}

// There is one deadline at a time, so arming again replaces the earlier wait and its callback.
void LoopClock::Arm(int ms, std::function<void()> due) {
    Due = Clock::now() + std::chrono::milliseconds(ms);
    Callback = std::move(due);
}

void LoopClock::Cancel() {
    Due.reset();
    Callback = nullptr;
}

void LoopClock::Fire() {
    // Cleared before the callback runs; clearing it afterwards would wipe out a deadline the
    // callback has just armed.
    Due.reset();
    // The callback may arm the clock again, replacing itself.
    const auto due = std::move(Callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    Callback = nullptr;
    if (due) {
        due();
    }
}

std::unique_ptr<MidiConnection> MidiConnection::Open(const MidiChoice& choice,
                                                     std::string& problem) {
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<MidiConnection> connection(new MidiConnection);
    connection->System = OpenMidiSystem(choice, problem);
    if (!connection->System) {
        return nullptr;
    }
    const std::string in = choice.emulator && choice.in.empty() ? BuiltInEmulatorName : choice.in;
    const std::string out =
        choice.emulator && choice.out.empty() ? BuiltInEmulatorName : choice.out;
    const auto inName = FindPort(connection->System->InputNames(), in);
    const auto outName = FindPort(connection->System->OutputNames(), out);
    if (!inName || !outName) {
        problem = "there is no MIDI " + std::string(inName ? "output" : "input") + " named \"" +
                  (inName ? out : in) + "\" (\"sonvirelle-cli ports\" lists them)";
        return nullptr;
    }
    // The handler keeps a plain pointer. It stays valid when the unique_ptr is returned, since the
    // object itself does not move.
    MidiConnection* self = connection.get();
    auto input = connection->System->OpenInput(
        *inName, "instrument in",
        [self](std::span<const std::uint8_t> message) { self->Arrived(message); });
    auto output = connection->System->OpenOutput(*outName, "instrument out");
    if (!input.Connection || !output.Connection) {
        // When both ports fail, the input's error is the one reported.
        problem = input.Connection ? output.Result.Error : input.Result.Error;
        return nullptr;
    }
    connection->Input = std::move(input.Connection);
    connection->Output = std::move(output.Connection);
    connection->OutName = *outName;
    return connection;
}

// slot counts from 0 and only goes into the message, where slot 11 is named as 12. FailedSend is
// not cleared, so after one refused message every later call reports it.
std::string MidiConnection::SendProblem(int slot) {
    if (!FailedSend.empty()) {
        return FailedSend;
    }
    const std::vector<std::string> listed = System->OutputNames();
    if (std::ranges::find(listed, OutName) == listed.end()) {
        return "the MIDI device \"" + OutName +
               "\" is no longer available: sending stopped before performance " +
               ThreeDigits(slot + 1);
    }
    return {};
}

// Keeps only messages that begin with 0xF0, the start of SysEx; notes, clock and empty messages
// are dropped.
void MidiConnection::Arrived(std::span<const std::uint8_t> message) {
    if (message.empty() || message.front() != 0xF0) {
        return;
    }
    std::lock_guard lock(QueueMutex);
    Queue.emplace_back(message.begin(), message.end());
    QueueChanged.notify_one();
}

void MidiConnection::SendLongMsg(std::span<const std::uint8_t> message) {
    const MidiResult result = Output->Send(message);
    // Only the first failure is kept, as the later ones may just follow from it.
    if (!result.Ok() && FailedSend.empty()) {
        FailedSend = result.Error;
    }
}

void MidiConnection::ReleaseSysEx(std::span<std::uint8_t> dest) {
    // Copies the shorter of the two lengths, so a small dest gets only the beginning of the
    // message.
    std::copy_n(Current.begin(), std::min(dest.size(), Current.size()), dest.begin());
}

void MidiConnection::Run(BankTransfer& transfer, LoopClock& clock) {
    while (transfer.Running()) {
        std::unique_lock lock(QueueMutex);
        // Without an armed clock the wait ends after 100 ms, so Running() is still asked
        // regularly.
        const auto deadline =
            clock.Deadline().value_or(LoopClock::Clock::now() + std::chrono::milliseconds(100));
        QueueChanged.wait_until(lock, deadline, [&] { return !Queue.empty(); });
        if (!Queue.empty()) {
            Current = std::move(Queue.front());
            Queue.pop_front();
            // Unlocked before the transfer works on the message, so the MIDI thread can go on
            // queueing. HandleSysEx gets just the length; the bytes stay in Current for
            // ReleaseSysEx.
            lock.unlock();
            // SysEx the transfer does not await (a late answer after the end) is dropped.
            transfer.HandleSysEx(static_cast<int>(Current.size()));
            continue;
        }
        lock.unlock();
        // Reached when no message came. The deadline is checked again because the wait may have
        // been the 100 ms one.
        if (clock.Deadline() && LoopClock::Clock::now() >= *clock.Deadline()) {
            clock.Fire();
        }
    }
}

} // namespace sonvirelle::cli
