// How long a message takes from leaving the instrument to the port's OnMidiReceive on the
// window's thread: 1000 notes, one every 2 ms, from the built-in emulator and, when a JACK
// server is running (JACK_DEFAULT_SERVER), from the emulator on JACK ports.

#include "BuiltInEmulatorBackend.h"
#include "DefaultMidiBackends.h"
#include "EmulatorPorts.h"
#include "TVurxMidiPort.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace sonvirelle;
using Clock = std::chrono::steady_clock;

// Number i travels as note i / 128 and velocity i % 128, two 7-bit values, so the count could grow
// to 16384 before two messages looked alike.
constexpr int MessageCount = 1000;
constexpr auto Spacing = std::chrono::milliseconds(2);

// When each note left the instrument (stamped on the emulator's thread) and when it reached
// OnMidiReceive.
struct Stamps {
    // Held for each stamp, since the two sides of the measurement write from different threads.
    std::mutex Mutex;
    std::array<Clock::time_point, MessageCount> Left{};
    std::array<Clock::time_point, MessageCount> Arrived{};
    int ArrivedCount = 0;

    // Gets back the number that Measure packed into the note: 300 goes out as note 2, velocity 44,
    // and 2 * 128 + 44 is 300. The span needs at least three bytes.
    static int IndexOf(std::span<const std::uint8_t> note) { return note[1] * 128 + note[2]; }

    // The returned function keeps a pointer to this object, so the Stamps must outlive the
    // emulator that calls it.
    EmulatorRunner::Monitor Monitor() {
        return [this](EmulatorTraffic traffic, std::span<const std::uint8_t> message) {
            if (traffic == EmulatorTraffic::Sent && message.size() == 3) {
                std::lock_guard lock(Mutex);
                Left[static_cast<std::size_t>(IndexOf(message))] = Clock::now();
            }
        };
    }
};

void Report(const char* route, Stamps& stamps) {
    // A note that never arrived would still have its zero time stamp and turn into an absurd
    // delay, so an incomplete run gets no figures.
    if (stamps.ArrivedCount < MessageCount) {
        std::printf("%-28s only %d of %d messages arrived\n", route, stamps.ArrivedCount,
                    MessageCount);
        return;
    }
    std::vector<double> delays;
    std::lock_guard lock(stamps.Mutex);
    for (int i = 0; i < MessageCount; ++i) {
        const auto delay = stamps.Arrived[i] - stamps.Left[i];
        delays.push_back(std::chrono::duration<double, std::micro>(delay).count());
    }
    // The picks below are by rank: with 1000 delays the median is element 500 and the 99th
    // percentile element 990.
    std::sort(delays.begin(), delays.end());
    std::printf("%-28s median %8.1f us   99th percentile %8.1f us   max %8.1f us\n", route,
                delays[delays.size() / 2], delays[delays.size() * 99 / 100], delays.back());
}

void Measure(const char* route, TVurxMidiPort& port, EmulatorRunner& instrument, Stamps& stamps) {
    port.OnMidiReceive = [&stamps](TVurxMidiPort&, const TMidiMsg& message) {
        // Read before taking the lock, so a wait for the mutex isn't counted as delay.
        const auto now = Clock::now();
        std::lock_guard lock(stamps.Mutex);
        stamps.Arrived[static_cast<std::size_t>(message.Note * 128 + message.Velocity)] = now;
        ++stamps.ArrivedCount;
    };
    // The notes need their own thread: the pauses between them would otherwise stall the event
    // loop below and inflate the delays.
    std::thread player([&instrument] {
        for (int i = 0; i < MessageCount; ++i) {
            instrument.Send(
                {0x90, static_cast<std::uint8_t>(i / 128), static_cast<std::uint8_t>(i % 128)});
            std::this_thread::sleep_for(Spacing);
        }
    });
    QElapsedTimer clock;
    clock.start();
    // The notes take a little over two seconds to play; the 30 second limit ends the wait if some
    // get lost.
    while (clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Locked only after the events have run, because OnMidiReceive takes the same
        // non-recursive mutex on this thread.
        std::lock_guard lock(stamps.Mutex);
        if (stamps.ArrivedCount == MessageCount) {
            break;
        }
    }
    player.join();
    QCoreApplication::processEvents();
    Report(route, stamps);
}

void MeasureBuiltIn() {
    // Declared first so that it is destroyed last, after the port and backend whose callbacks
    // write to it.
    Stamps stamps;
    auto backend = std::make_unique<BuiltInEmulatorBackend>(
        EmulatorFaults{}, std::chrono::milliseconds(0), stamps.Monitor());
    // Taken before the backend is moved away; the move passes on ownership only, so the reference
    // stays good.
    EmulatorRunner& instrument = backend->Instrument();
    std::vector<std::unique_ptr<MidiBackend>> backends;
    backends.push_back(std::move(backend));
    TVurxMidiPort port(std::move(backends));
    port.SetMidiInDevice(BuiltInEmulatorName);
    Measure("built-in emulator", port, instrument, stamps);
}

void MeasureJack() {
    if (std::getenv("JACK_DEFAULT_SERVER") == nullptr) {
        std::printf("%-28s skipped: no JACK_DEFAULT_SERVER\n", "emulator over JACK");
        return;
    }
    ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
    // The process id keeps the JACK client names of two simultaneous runs apart.
    const std::string name = "zq4n-bench-" + std::to_string(::getpid());
    Stamps stamps;
    try {
        EmulatorPorts emulator(RtMidi::UNIX_JACK, name, {}, std::chrono::milliseconds(0),
                               stamps.Monitor());
        TVurxMidiPort port(DefaultMidiBackends("sonvirelle-bench-" + std::to_string(::getpid())));
        // JACK names a port "client:port", and here both halves are the same name.
        port.SetMidiInDevice(QString::fromStdString(name + ":" + name));
        if (!port.InputOpen()) {
            std::printf("%-28s skipped: the JACK port did not open\n", "emulator over JACK");
            return;
        }
        Measure("emulator over JACK", port, emulator.Instrument(), stamps);
    } catch (const RtMidiError& error) {
        std::printf("%-28s skipped: %s\n", "emulator over JACK", error.getMessage().c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin when constructed; a
    // platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    std::printf("Delay from leaving the emulator to OnMidiReceive, %d notes %lld ms apart\n",
                MessageCount, static_cast<long long>(Spacing.count()));
    MeasureBuiltIn();
    MeasureJack();
    return 0;
}
