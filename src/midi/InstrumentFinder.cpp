/*
 * Runs the search as steps on the window's thread. Start opens the inputs, lists the outputs and
 * calls AskNext, which sends one request and arms the timer. From there either the timer runs
 * AskNext for the next output, or an input's handler, on a backend's thread, stores its name and
 * queues Arrived. Both ways end in Finish. The threads share only Answers, under AnswersMutex.
 */
#include "InstrumentFinder.h"

#include "SysExFrames.h"

namespace sonvirelle {

InstrumentFinder::InstrumentFinder(std::vector<MidiBackend*> backends, QObject* parent)
    : QObject(parent) {
    for (MidiBackend* backend : backends) {
        if (!backend->BuiltIn()) {
            Backends.push_back(backend);
        }
    }
    AnswerTimer.setSingleShot(true);
    AnswerTimer.setInterval(AnswerWindowMs);
    connect(&AnswerTimer, &QTimer::timeout, this, &InstrumentFinder::AskNext);
}

InstrumentFinder::~InstrumentFinder() {
    // Members are destroyed in reverse order, so without this Answers and its mutex would go
    // before the inputs whose handlers use them.
    OpenInputs.clear(); // no handler runs once these are gone
}

void InstrumentFinder::Start() {
    if (Searching) {
        return;
    }
    Searching = true;
    Outputs.clear();
    NextOutput = 0;
    {
        std::lock_guard lock(AnswersMutex);
        Answers.clear();
    }
    for (MidiBackend* backend : Backends) {
        for (const std::string& name : backend->InputNames()) {
            if (!MayAskForInstrument(*backend, name)) {
                continue;
            }
            auto opening = backend->OpenInput(
                name, SearchInName, [this, name](std::span<const std::uint8_t> bytes) {
                    if (!IsSystemSettingsDump(bytes)) {
                        return;
                    }
                    std::lock_guard lock(AnswersMutex);
                    Answers.push_back(name);
                    // Queued because Finish closes the inputs: done from a handler, a JACK input
                    // would wait for the ReaderMutex its own thread holds.
                    QMetaObject::invokeMethod(this, &InstrumentFinder::Arrived,
                                              Qt::QueuedConnection);
                });
            if (opening.Connection) {
                OpenInputs.push_back(std::move(opening.Connection));
            }
        }
        for (const std::string& name : backend->OutputNames()) {
            if (MayAskForInstrument(*backend, name)) {
                Outputs.push_back({backend, name});
            }
        }
    }
    // With no output that can be asked, OnFinished is called before Start returns.
    AskNext();
}

// Asks the next output, or ends the search when every one was asked without an answer.
void InstrumentFinder::AskNext() {
    Asked.reset();
    {
        std::lock_guard lock(AnswersMutex);
        Answers.clear(); // a late answer would be taken for the next output's
    }
    while (NextOutput < Outputs.size()) {
        // Advances before trying, so an output that fails to open or send is passed over without
        // waiting.
        const Candidate& candidate = Outputs[NextOutput++];
        auto opening = candidate.Backend->OpenOutput(candidate.Name, SearchOutName);
        if (!opening.Connection) {
            continue;
        }
        SysExBufferArray buffer{};
        const std::size_t length = WriteDumpRequest(buffer, {SystemHigh, 0x00, 0x00});
        if (!opening.Connection->Send(std::span(buffer).first(length)).Ok()) {
            continue;
        }
        Asked = std::move(opening.Connection);
        AskedName = candidate.Name;
        AnswerTimer.start();
        return;
    }
    Finish(std::nullopt);
}

void InstrumentFinder::Arrived() {
    std::optional<std::string> input;
    {
        // The lock ends before Finish, since closing an input may wait for a handler that wants
        // it. The list may be empty if AskNext cleared it after this call was queued.
        std::lock_guard lock(AnswersMutex);
        if (!Answers.empty()) {
            input = Answers.front();
        }
    }
    if (Searching && Asked && input) {
        Finish(FoundInstrument{*input, AskedName});
    }
}

void InstrumentFinder::Finish(const std::optional<FoundInstrument>& found) {
    AnswerTimer.stop();
    OpenInputs.clear();
    Asked.reset();
    // Cleared before the callback, so that OnFinished may call Start again.
    Searching = false;
    if (OnFinished) {
        OnFinished(found);
    }
}

} // namespace sonvirelle
