#pragma once

#include "InstrumentSearch.h"
#include "MidiBackend.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle {

// Finds the instrument among the MIDI system's devices: opens every input, sends the
// system-settings request to each output in turn, once, and takes the pair whose input answers
// with a whole system-settings dump within AnswerWindowMs. Our own ports and through ports are
// left alone. Runs on the window's thread, driven by a timer; the answer comes by OnFinished.
class InstrumentFinder : public QObject {
    Q_OBJECT
public:
    static constexpr int AnswerWindowMs = InstrumentAnswerWindowMs;

    // Searches the backends that are not built in.
    explicit InstrumentFinder(std::vector<MidiBackend*> backends, QObject* parent = nullptr);
    ~InstrumentFinder() override;

    // Starts a search; one at a time.
    void Start();
    bool Running() const { return Searching; }

    std::function<void(const std::optional<FoundInstrument>& found)> OnFinished;

private:
    struct Candidate {
        MidiBackend* Backend;
        std::string Name;
    };

    void AskNext();
    void Arrived();
    void Finish(const std::optional<FoundInstrument>& found);

    std::vector<MidiBackend*> Backends;
    std::vector<Candidate> Outputs;
    std::size_t NextOutput = 0;
    std::vector<std::unique_ptr<MidiInputConnection>> OpenInputs;
    std::unique_ptr<MidiOutputConnection> Asked;
    std::string AskedName;
    QTimer AnswerTimer;
    bool Searching = false;

    // Filled on the backends' threads: which input answered with a system-settings dump.
    std::mutex AnswersMutex;
    std::deque<std::string> Answers;
};

} // namespace sonvirelle
