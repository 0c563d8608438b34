#pragma once

#include <atomic>

struct _jack_client;

namespace sonvirelle::e2e {

// Counts the overruns the JACK server reports while it lives. A server that misses a cycle on a
// busy machine drops or duplicates MIDI events: a loss the tests excuse only when it is counted.
class JackOverruns {
public:
    JackOverruns();
    ~JackOverruns();
    JackOverruns(const JackOverruns&) = delete;
    JackOverruns& operator=(const JackOverruns&) = delete;

    int Count() const { return Overruns.load(); }

private:
    static int Overrun(void* self);

    _jack_client* Client;
    std::atomic<int> Overruns{0};
};

} // namespace sonvirelle::e2e
