/*
 * Joins a running JACK server as a client without ports and adds one to a counter at each xrun
 * callback.
 */
#include "JackOverruns.h"

#include <jack/jack.h>

namespace sonvirelle::e2e {

JackOverruns::JackOverruns()
    : Client(jack_client_open("sonvirelle-e2e-overruns", JackNoStartServer, nullptr)) {
    // Without a server Client is null and the count stays 0. JACK wants callbacks set before
    // activation.
    if (Client != nullptr) {
        jack_set_xrun_callback(Client, &JackOverruns::Overrun, this);
        jack_activate(Client);
    }
}

JackOverruns::~JackOverruns() {
    if (Client != nullptr) {
        jack_client_close(Client);
    }
}

int JackOverruns::Overrun(void* self) {
    ++static_cast<JackOverruns*>(self)->Overruns;
    return 0;
}

} // namespace sonvirelle::e2e
