#pragma once

// The editor's connection to the instrument: the MIDI port and its devices, the system setup,
// where each incoming message goes (a bank transfer, the system setup, the bank being edited, the
// keyboard), the start-up exchange with its pause, the search for the instrument, and what
// follows a device that leaves the MIDI system and comes back.

#include "InstrumentFinder.h"
#include "MidiBackend.h"
#include "Preferences.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonvirelle {

class EditorModel;
class MidiPrompts;
class TSystemSetup;
class TVurxMidiPort;
struct TMidiMsg;

class InstrumentLink : public QObject {
    Q_OBJECT
public:
    static constexpr int StartupPauseMs = 300;
    // How long what must go to the instrument waits for a busy editor before it looks again.
    static constexpr int RetryMs = 500;

    // Opens the stored devices, or looks for the instrument when `search` and they are absent.
    InstrumentLink(std::vector<std::unique_ptr<MidiBackend>> backends, MidiPrompts* prompts,
                   Preferences& settings, bool search, QObject* parent = nullptr);
    ~InstrumentLink() override;

    TVurxMidiPort& Port() { return *MidiPort; }
    TSystemSetup& SystemSetup() { return *Setup; }

    // The model whose active bank gets the performances and the SysEx nobody else awaits; set
    // once, before the start-up exchange.
    void Attach(EditorModel& model) { Model = &model; }
    // Whether an incoming SysEx belongs to a bank transfer (which then has taken it).
    std::function<bool(int length)> TransferTakes;
    // Whether the editor cannot take a settings request or a resent performance just now (not
    // shown yet, receiving, disabled); asked again later.
    std::function<bool()> Busy;

    // The start-up exchange's first half: the system parameter and the edited performance.
    void SendStartup();
    // Its second half: the settings request, once the pause after the performance has passed
    // and the devices are open. InputHeld(true) until then: nothing a user starts may reach
    // the instrument before it.
    void RequestSettingsAfterPause();
    // A user-bank receive takes the SysEx that would go to the system setup.
    void SysExToBank() { SysExToSetup = false; }

    // Looks for the instrument on every MIDI device; a pair that answers is stored as the
    // preferences page would and gets the start-up exchange.
    void FindInstrument();
    bool FindingInstrument() const;

    // "MIDI-OUT gone" while a device of the instrument is away, else empty.
    QString LostDeviceLine() const;
    // Nothing reaches the editor from the port after this.
    void Disconnect();

signals:
    void Status(const QString& line1, const QString& line2);
    // A result the musician must see (the search's outcome).
    void Result(const QString& line1, const QString& line2);
    // The window takes no input while held.
    void InputHeld(bool held);
    // The settings request has gone (or was left to a search): the start-up exchange is over.
    void StartupDone();
    void SettingsReceived();
    void InstrumentFound(const QString& input, const QString& output);
    void DeviceChanged(bool input, bool present, const QString& device);
    void NoteReceived(int note, bool down);

private:
    void Receive(const TMidiMsg& message);
    void RequestSettings();
    void RequestSettingsAfterSearch();
    void SearchDone(const std::optional<FoundInstrument>& found);
    void DeviceChange(bool input, bool present);
    void ResendAfterReconnect();
    bool StoredDevicesAbsent() const;
    bool IsBusy() const { return Busy && Busy(); }

    Preferences& Settings;
    std::unique_ptr<TVurxMidiPort> MidiPort;
    std::unique_ptr<TSystemSetup> Setup;
    std::unique_ptr<InstrumentFinder> Finder;
    EditorModel* Model = nullptr;
    bool SysExToSetup = false;
    bool SettingsRequestDue = false;     // the found instrument's start-up exchange has yet to ask
    bool SettingsRequestWaiting = false; // for the devices opened in the background
    bool Held = false;
    bool Disconnected = false;
    QElapsedTimer SincePerformanceSent;
};

} // namespace sonvirelle
