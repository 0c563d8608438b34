#pragma once

#include "MidiBackend.h"

#include <memory>
#include <string>

namespace sonvirelle {

class JackMidiClient;

// The JACK server's MIDI ports through one JACK client of our own. A patchbay shows that client
// under the program's name with a port for each open connection, named for what it is
// ("instrument in", "instrument out"); devices are the other clients' MIDI ports, by their full
// "client:port" names. Connections keep the client alive, so they may outlive the backend.
class JackMidiBackend : public MidiBackend {
public:
    // The backend, or nothing when no JACK server is running (found out quietly). JACK appends
    // "-01", "-02" ... to a client name already in use.
    static std::unique_ptr<JackMidiBackend> Open(const std::string& clientName);
    ~JackMidiBackend() override;

    std::string OwnClientName() const override;
    std::vector<std::string> InputNames() override;
    std::vector<std::string> OutputNames() override;
    MidiOpening<MidiInputConnection> OpenInput(const std::string& name, const std::string& ownPort,
                                               MidiInputHandler handler) override;
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string& name,
                                                 const std::string& ownPort) override;
    // Each opening waits on the server for a port and a connection.
    bool OpensSlowly() const override { return true; }

private:
    explicit JackMidiBackend(std::shared_ptr<JackMidiClient> client);

    std::shared_ptr<JackMidiClient> Client;
};

} // namespace sonvirelle
