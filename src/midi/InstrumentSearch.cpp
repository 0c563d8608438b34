/*
 * Does the search on the calling thread, with a condition variable in place of a timer. Input
 * handlers store the answering name under the mutex and wake the loop, which asks one output at a
 * time. MayAskForInstrument filters the ports in both directions.
 */
#include "InstrumentSearch.h"

#include "SysExFrames.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace sonvirelle {

namespace {

std::string Lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool MayAskForInstrument(const MidiBackend& backend, const std::string& name) {
    const std::string device = Lower(name);
    const std::string own = Lower(backend.OwnClientName());
    // The own name counts only as a prefix: "synth" rules out "Synth:out" but not "My synth". An
    // empty one would match every device at 0, hence the check.
    return device.find("through") == std::string::npos &&
           (own.empty() || device.rfind(own, 0) != 0);
}

std::optional<FoundInstrument> SearchInstrumentWaiting(MidiBackend& backend) {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<std::string> answer;
    // Declared after what the handlers use, so it is destroyed first if something throws.
    std::vector<std::unique_ptr<MidiInputConnection>> inputs;
    for (const std::string& name : backend.InputNames()) {
        if (!MayAskForInstrument(backend, name)) {
            continue;
        }
        auto opening =
            backend.OpenInput(name, SearchInName, [&, name](std::span<const std::uint8_t> bytes) {
                if (IsSystemSettingsDump(bytes)) {
                    std::lock_guard lock(mutex);
                    answer = name;
                    answered.notify_one();
                }
            });
        if (opening.Connection) {
            inputs.push_back(std::move(opening.Connection));
        }
    }
    std::optional<FoundInstrument> found;
    for (const std::string& name : backend.OutputNames()) {
        if (!MayAskForInstrument(backend, name)) {
            continue;
        }
        auto opening = backend.OpenOutput(name, SearchOutName);
        if (!opening.Connection) {
            continue;
        }
        SysExBufferArray buffer{};
        const std::size_t length = WriteDumpRequest(buffer, {SystemHigh, 0x00, 0x00});
        std::unique_lock lock(mutex);
        answer.reset(); // a late answer would be taken for this output's
        // Released while sending, so a handler can store an answer that comes before the wait
        // begins.
        lock.unlock();
        if (!opening.Connection->Send(std::span(buffer).first(length)).Ok()) {
            continue;
        }
        lock.lock();
        // The predicate catches such an early answer and ignores spurious wakeups. Four silent
        // outputs cost 4 x 300 = 1200 ms of waiting.
        if (answered.wait_for(lock, std::chrono::milliseconds(InstrumentAnswerWindowMs),
                              [&] { return answer.has_value(); })) {
            found = FoundInstrument{*answer, name};
            break;
        }
    }
    inputs.clear(); // no handler runs once these are gone
    return found;
}

} // namespace sonvirelle
