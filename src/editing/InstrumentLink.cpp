#include "InstrumentLink.h"

#include "EditorModel.h"
#include "MidiDeviceNames.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"

#include <QTimer>

#include <utility>

namespace sonvirelle {

InstrumentLink::InstrumentLink(std::vector<std::unique_ptr<MidiBackend>> backends,
                               MidiPrompts* prompts, Preferences& settings, bool search,
                               QObject* parent)
    : QObject(parent), Settings(settings),
      MidiPort(std::make_unique<TVurxMidiPort>(std::move(backends), prompts)) {
    MidiPort->MidiTrayInterval = 100;
    MidiPort->MidiInFilter = {TMidiInFType::ftAfterTouch, TMidiInFType::ftMidiClock,
                              TMidiInFType::ftActiveSensing};
    MidiPort->OnMidiReceive = [this](TVurxMidiPort&, const TMidiMsg& message) { Receive(message); };
    MidiPort->OnDevicesOpened = [this] {
        SincePerformanceSent.start();
        if (std::exchange(SettingsRequestWaiting, false)) {
            RequestSettingsAfterPause();
        }
    };
    MidiPort->OnDeviceChange = [this](TVurxMidiPort&, bool input, bool present) {
        DeviceChange(input, present);
    };
    if (search && Settings.FindInstrument && StoredDevicesAbsent()) {
        FindInstrument();
    } else {
        MidiPort->SetMidiDevices(Settings.MidiInDevice, Settings.MidiOutDevice);
    }
    Setup = std::make_unique<TSystemSetup>(MidiPort.get());
    Setup->OnStatus = [this](TSystemSetup&, const std::string& line1, const std::string& line2) {
        emit Status(QString::fromStdString(line1), QString::fromStdString(line2));
    };
    Setup->OnReceiveDone = [this](TSystemSetup&) { emit SettingsReceived(); };
}

InstrumentLink::~InstrumentLink() {
    Finder.reset(); // it has devices of the port's backends open
    Disconnect();
}

void InstrumentLink::Disconnect() {
    Disconnected = true;
    MidiPort->OnMidiReceive = nullptr;
    MidiPort->OnWireMessage = nullptr;
    MidiPort->OnDeviceChange = nullptr;
    MidiPort->OnDevicesOpened = nullptr;
}

void InstrumentLink::SendStartup() {
    Setup->SendStartupParam();
    Model->SendEditedPerformance();
    SincePerformanceSent.start();
}

// The instrument takes the start-up performance before it is asked for its settings: the request
// keeps the pause from the moment the performance went out (devices that opened in the background
// sent it only then). Input is held until the request has gone, so that nothing the user starts
// reaches the instrument before it or meets the instrument's answer.
void InstrumentLink::RequestSettingsAfterPause() {
    const qint64 left = StartupPauseMs - SincePerformanceSent.elapsed();
    if ((MidiPort->Opening() || left > 0) && !std::exchange(Held, true)) {
        emit InputHeld(true);
    }
    if (MidiPort->Opening()) {
        SettingsRequestWaiting = true;
        return;
    }
    if (left > 0) {
        QTimer::singleShot(static_cast<int>(left), this, [this] {
            if (!Disconnected) {
                RequestSettings();
            }
        });
        return;
    }
    RequestSettings();
}

void InstrumentLink::RequestSettings() {
    SysExToSetup = true;
    // A search for the instrument asks once it has found it.
    if (!FindingInstrument() && !SettingsRequestDue) {
        Setup->RequestSettings();
    }
    if (std::exchange(Held, false)) {
        emit InputHeld(false);
    }
    emit StartupDone();
}

bool InstrumentLink::StoredDevicesAbsent() const {
    return !FindMidiDevice(MidiPort->InDevices(), Settings.MidiInDevice) ||
           !FindMidiDevice(MidiPort->OutDevices(), Settings.MidiOutDevice);
}

void InstrumentLink::FindInstrument() {
    if (FindingInstrument()) {
        return;
    }
    Finder = std::make_unique<InstrumentFinder>(MidiPort->DeviceSources());
    Finder->OnFinished = [this](const std::optional<FoundInstrument>& found) {
        // Not from inside the finder, which is freed with the next search.
        QTimer::singleShot(0, this, [this, found] { SearchDone(found); });
    };
    Finder->Start();
}

bool InstrumentLink::FindingInstrument() const {
    return Finder && Finder->Running();
}

void InstrumentLink::SearchDone(const std::optional<FoundInstrument>& found) {
    if (Disconnected) {
        return;
    }
    if (!found) {
        emit Result(QStringLiteral("No instrument found"), QStringLiteral("Choose ports in PREF"));
        return;
    }
    Settings.MidiInDevice = QString::fromStdString(found->Input);
    Settings.MidiOutDevice = QString::fromStdString(found->Output);
    SavePreferences(Settings);
    emit InstrumentFound(Settings.MidiInDevice, Settings.MidiOutDevice);
    MidiPort->SetMidiInDevice(Settings.MidiInDevice);
    MidiPort->SetMidiOutDevice(Settings.MidiOutDevice);
    // The start-up exchange, now that it has somewhere to go.
    Setup->SendStartupParam();
    Model->SendEditedPerformance();
    SettingsRequestDue = true;
    QTimer::singleShot(StartupPauseMs, this, [this] { RequestSettingsAfterSearch(); });
    emit Result(QStringLiteral("Instrument found"), Settings.MidiOutDevice);
}

// The system-settings request of the start-up exchange, once the editor can take the answer.
void InstrumentLink::RequestSettingsAfterSearch() {
    if (Disconnected || !SettingsRequestDue) {
        return;
    }
    if (IsBusy()) {
        QTimer::singleShot(RetryMs, this, [this] { RequestSettingsAfterSearch(); });
        return;
    }
    SettingsRequestDue = false;
    SysExToSetup = true;
    Setup->Receiving = false; // a request made into a closed port waits for nothing
    Setup->RequestSettings();
}

// The port closed a device that left the MIDI system, or opened it again when it came back. An
// instrument back on the output gets the performance being edited, edits made meanwhile
// included, so that its sound matches the screen again.
void InstrumentLink::DeviceChange(bool input, bool present) {
    emit DeviceChanged(input, present,
                       input ? MidiPort->MidiInDevice() : MidiPort->MidiOutDevice());
    if (!input && present) {
        ResendAfterReconnect();
    }
}

QString InstrumentLink::LostDeviceLine() const {
    if (!MidiPort->InputGone() && !MidiPort->OutputGone()) {
        return {};
    }
    if (MidiPort->InputGone() && MidiPort->OutputGone()) {
        return QStringLiteral("MIDI ports gone");
    }
    return MidiPort->InputGone() ? QStringLiteral("MIDI-IN gone") : QStringLiteral("MIDI-OUT gone");
}

// A bank transfer gathers its blocks while it runs, so the send waits for it to end.
void InstrumentLink::ResendAfterReconnect() {
    if (Disconnected || !MidiPort->OutputOpen()) {
        return;
    }
    if (IsBusy() || Model->State().ActiveBank().Receiving) {
        QTimer::singleShot(RetryMs, this, [this] { ResendAfterReconnect(); });
        return;
    }
    Model->SendEditedPerformance();
}

void InstrumentLink::Receive(const TMidiMsg& message) {
    switch (static_cast<TMidiInFType>(message.Kind)) {
    case TMidiInFType::ftNoteOnOff:
        emit NoteReceived(message.Note, message.Velocity != 0);
        break;
    case TMidiInFType::ftSysEx: {
        const int length = static_cast<int>(message.SysExLength);
        if (TransferTakes && TransferTakes(length)) {
            break;
        }
        if (SysExToSetup) {
            Setup->HandleSysEx(length);
        } else {
            Model->State().ActiveBank().HandleSysEx(length);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace sonvirelle
