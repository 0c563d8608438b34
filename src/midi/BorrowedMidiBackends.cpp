/*
 * Wraps another port's MIDI backends so that a second port can own a list of backends while
 * devices are still opened by the originals. Each wrapper holds only a reference and passes its
 * calls on, so destroying the borrowed list leaves the lenders untouched.
 */
#include "BorrowedMidiBackends.h"

namespace sonvirelle {

namespace {

class BorrowedMidiBackend : public MidiBackend {
public:
    explicit BorrowedMidiBackend(MidiBackend& lender) : Lender(lender) {}

    std::string OwnClientName() const override { return Lender.OwnClientName(); }
    std::vector<std::string> InputNames() override { return Lender.InputNames(); }
    std::vector<std::string> OutputNames() override { return Lender.OutputNames(); }
    MidiOpening<MidiInputConnection> OpenInput(const std::string& name, const std::string& ownPort,
                                               MidiInputHandler handler) override {
        return Lender.OpenInput(name, ownPort, std::move(handler));
    }
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string& name,
                                                 const std::string& ownPort) override {
        return Lender.OpenOutput(name, ownPort);
    }
    bool OpensSlowly() const override { return Lender.OpensSlowly(); }

private:
    // Not owned: the lender has to stay alive as long as this wrapper is used.
    MidiBackend& Lender;
};

} // namespace

std::vector<std::unique_ptr<MidiBackend>>
BorrowMidiBackends(const std::vector<MidiBackend*>& sources) {
    std::vector<std::unique_ptr<MidiBackend>> borrowed;
    for (MidiBackend* source : sources) {
        // Null entries are skipped as well as built-in backends, so the result can be shorter than
        // the sources, or empty.
        if (source != nullptr && !source->BuiltIn()) {
            borrowed.push_back(std::make_unique<BorrowedMidiBackend>(*source));
        }
    }
    return borrowed;
}

} // namespace sonvirelle
