#include "TVurxMidiPort.h"

#include "MidiDeviceNames.h"

#include <algorithm>
#include <thread>

namespace sonvirelle {

namespace {

constexpr std::uint8_t SysExStart = 0xF0;

bool IsSysEx(std::span<const std::uint8_t> message) {
    return !message.empty() && message.front() == SysExStart;
}

// Channel pressure and program change carry one data byte, the others two.
std::size_t ChannelMessageLength(int status) {
    return status == 0xC || status == 0xD ? 2 : 3;
}

} // namespace

TVurxMidiPort::TVurxMidiPort(std::vector<std::unique_ptr<MidiBackend>> backends,
                             MidiPrompts* prompts, QObject* parent)
    : QObject(parent), Prompts(prompts), Backends(std::move(backends)) {
    EnumerateDevices();
    RxTimer.setSingleShot(true);
    TxTimer.setSingleShot(true);
    connect(&RxTimer, &QTimer::timeout, this, &TVurxMidiPort::RxTimerFired);
    connect(&TxTimer, &QTimer::timeout, this, &TVurxMidiPort::TxTimerFired);
    DeviceLookTimer.setInterval(DeviceLookIntervalMs);
    connect(&DeviceLookTimer, &QTimer::timeout, this, &TVurxMidiPort::LookForDevices);
    // The pictures are only for the notification area, which a program has to ask for.
    if (MakeTrayIcon) {
        Icons = MidiActivityIcons::Make();
    }
    SetMidiTrayIcon(true);
}

// A background opening: the devices it opens and, once it has, the connections. The thread is
// joined on the window's thread, by the handover or by whatever needs the devices first.
struct TVurxMidiPort::Opened {
    std::optional<Device> InputDevice;
    std::optional<Device> OutputDevice;
    MidiOpening<MidiInputConnection> Input;
    MidiOpening<MidiOutputConnection> Output;
    std::thread Worker;
};

TVurxMidiPort::~TVurxMidiPort() {
    if (OpeningDevices) {
        OpeningDevices->Worker.join();
        OpeningDevices.reset();
    }
    CloseInput();
    CloseOutput();
    SetMidiTrayIcon(false);
}

void TVurxMidiPort::EnumerateDevices() {
    InputDevices.clear();
    OutputDevices.clear();
    for (const auto& backend : Backends) {
        for (std::string& name : backend->InputNames()) {
            InputDevices.push_back({backend.get(), std::move(name)});
        }
        for (std::string& name : backend->OutputNames()) {
            OutputDevices.push_back({backend.get(), std::move(name)});
        }
    }
    const auto names = [](const std::vector<Device>& devices) {
        QStringList list;
        for (const Device& device : devices) {
            list.append(QString::fromStdString(device.Name));
        }
        return list;
    };
    InDeviceNames = names(InputDevices);
    OutDeviceNames = names(OutputDevices);
}

void TVurxMidiPort::SetMidiDevices(const QString& inName, const QString& outName) {
    SettleOpening();
    CloseInput();
    CloseOutput();
    InDeviceName = inName;
    OutDeviceName = outName;
    const auto input = FindCurrentDevice(inName, true);
    const auto output = FindCurrentDevice(outName, false);
    const bool slow =
        (input && input->Backend->OpensSlowly()) || (output && output->Backend->OpensSlowly());
    InGone = false;
    OutGone = false;
    if (!slow) {
        OpenInput(input);
        OpenOutput(output);
        AwaitIfAbsent();
        return;
    }
    auto opening = std::make_shared<Opened>();
    opening->InputDevice = input;
    opening->OutputDevice = output;
    const quint64 session = ++InputSession;
    OpeningDevices = opening;
    // The worker only opens: it touches nothing of the port but the queue of arriving
    // messages, which is there for the MIDI system's own threads.
    opening->Worker = std::thread([this, opening, session] {
        if (opening->InputDevice) {
            opening->Input = opening->InputDevice->Backend->OpenInput(
                opening->InputDevice->Name, OwnInputName(),
                [this, session](std::span<const std::uint8_t> message) {
                    PostFromBackendThread(session, message);
                });
        }
        if (opening->OutputDevice) {
            opening->Output = opening->OutputDevice->Backend->OpenOutput(
                opening->OutputDevice->Name, OwnOutputName());
        }
        QMetaObject::invokeMethod(
            this, [this] { SettleOpening(); }, Qt::QueuedConnection);
    });
}

// Waits for a background opening, if one is under way, and takes over what it opened; then sends
// what waited for the output, and says so.
void TVurxMidiPort::SettleOpening() {
    if (!OpeningDevices) {
        return;
    }
    const std::shared_ptr<Opened> opening = std::move(OpeningDevices);
    opening->Worker.join();
    Adopt(std::move(opening->Input), std::move(opening->Output), opening->InputDevice,
          opening->OutputDevice);
    AwaitIfAbsent();
    std::deque<std::vector<std::uint8_t>> waiting = std::exchange(WaitingToSend, {});
    for (const std::vector<std::uint8_t>& message : waiting) {
        SendNow(message);
    }
    if (!waiting.empty()) {
        emit MessagesSettled();
    }
    if (OnDevicesOpened) {
        OnDevicesOpened();
    }
}

void TVurxMidiPort::AwaitIfAbsent() {
    if (AwaitAbsentInput && !Input && !InDeviceName.isEmpty()) {
        InGone = true;
    }
    WatchDevices();
}

void TVurxMidiPort::Adopt(MidiOpening<MidiInputConnection> input,
                          MidiOpening<MidiOutputConnection> output,
                          const std::optional<Device>& inputDevice,
                          const std::optional<Device>& outputDevice) {
    if (CheckResult(input.Result).Ok() && input.Connection) {
        Input = std::move(input.Connection);
        OpenedInput = *inputDevice;
    }
    if (CheckResult(output.Result).Ok() && output.Connection) {
        Output = std::move(output.Connection);
        OpenedOutput = *outputDevice;
    }
    WatchDevices();
}

std::vector<MidiBackend*> TVurxMidiPort::DeviceSources() const {
    std::vector<MidiBackend*> sources;
    for (const auto& backend : Backends) {
        sources.push_back(backend.get());
    }
    return sources;
}

void TVurxMidiPort::SetMidiInDevice(const QString& name) {
    SettleOpening();
    CloseInput();
    InGone = false;
    InDeviceName = name;
    OpenInput();
    AwaitIfAbsent();
}

void TVurxMidiPort::SetMidiOutDevice(const QString& name) {
    SettleOpening();
    CloseOutput();
    OutGone = false;
    OutDeviceName = name;
    OpenOutput();
    WatchDevices();
}

// Only an open device can go, and only a gone one is looked for again.
void TVurxMidiPort::WatchDevices() {
    if (Input || Output || InGone || OutGone) {
        DeviceLookTimer.start();
    } else {
        DeviceLookTimer.stop();
    }
    if (TrayIconWanted && !RxActive && !TxActive) {
        ShowIcon(QuietIcon());
    }
}

void TVurxMidiPort::LookForDevices() {
    const std::optional<bool> input = LookForDevice(true);
    const std::optional<bool> output = LookForDevice(false);
    WatchDevices();
    if (input && OnDeviceChange) {
        OnDeviceChange(*this, true, *input);
    }
    if (output && OnDeviceChange) {
        OnDeviceChange(*this, false, *output);
    }
}

std::optional<bool> TVurxMidiPort::LookForDevice(bool input) {
    const Device& opened = input ? OpenedInput : OpenedOutput;
    bool& gone = input ? InGone : OutGone;
    if (opened.Backend != nullptr) {
        const std::vector<std::string> names =
            input ? opened.Backend->InputNames() : opened.Backend->OutputNames();
        if (std::find(names.begin(), names.end(), opened.Name) != names.end()) {
            return std::nullopt;
        }
        input ? CloseInput() : CloseOutput();
        gone = true;
        return false;
    }
    if (!gone) {
        return std::nullopt;
    }
    input ? OpenInput() : OpenOutput();
    gone = input ? !Input : !Output;
    return gone ? std::nullopt : std::optional<bool>(true);
}

// The lists are read again first: a device plugged in, or a MIDI system restarted, since the
// port was created must still open by its stored name.
std::optional<TVurxMidiPort::Device> TVurxMidiPort::FindCurrentDevice(const QString& name,
                                                                      bool input) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    EnumerateDevices();
    const auto index = FindMidiDevice(input ? InDeviceNames : OutDeviceNames, name);
    if (!index) {
        return std::nullopt;
    }
    return (input ? InputDevices : OutputDevices)[static_cast<std::size_t>(*index)];
}

void TVurxMidiPort::OpenInput() {
    OpenInput(FindCurrentDevice(InDeviceName, true));
}

void TVurxMidiPort::OpenInput(const std::optional<Device>& device) {
    if (!device) {
        return;
    }
    const quint64 session = ++InputSession;
    auto opening = device->Backend->OpenInput(
        device->Name, OwnInputName(), [this, session](std::span<const std::uint8_t> message) {
            PostFromBackendThread(session, message);
        });
    if (CheckResult(opening.Result).Ok()) {
        Input = std::move(opening.Connection);
        OpenedInput = *device;
    }
}

void TVurxMidiPort::CloseInput() {
    if (!Input) {
        return;
    }
    ++InputSession;
    Input.reset();
    OpenedInput = {nullptr, {}};
    PendingSysEx.clear();
    SysExHeld = false;
    InLength = 0;
}

void TVurxMidiPort::OpenOutput() {
    OpenOutput(FindCurrentDevice(OutDeviceName, false));
}

void TVurxMidiPort::OpenOutput(const std::optional<Device>& device) {
    if (!device) {
        return;
    }
    auto opening = device->Backend->OpenOutput(device->Name, OwnOutputName());
    if (CheckResult(opening.Result).Ok()) {
        Output = std::move(opening.Connection);
        OpenedOutput = *device;
    }
}

void TVurxMidiPort::CloseOutput() {
    Output.reset();
    OpenedOutput = {nullptr, {}};
}

bool TVurxMidiPort::InputOpen() {
    SettleOpening();
    return Input != nullptr;
}

bool TVurxMidiPort::OutputOpen() {
    SettleOpening();
    return Output != nullptr;
}

bool TVurxMidiPort::OutputDeviceListed() {
    SettleOpening();
    if (!Output) {
        return false;
    }
    const std::vector<std::string> names = OpenedOutput.Backend->OutputNames();
    return std::find(names.begin(), names.end(), OpenedOutput.Name) != names.end();
}

void TVurxMidiPort::SendShortMsg(int status, int channel, int data1, int data2) {
    if ((!Output && !Opening()) || status < 0x8 || status > 0xE || channel < 1 || channel > 16) {
        return;
    }
    const std::array<std::uint8_t, 3> message = {
        static_cast<std::uint8_t>(status * 16 + channel - 1),
        static_cast<std::uint8_t>(data1 & 0x7F), static_cast<std::uint8_t>(data2 & 0x7F)};
    ++Taken;
    SendNow(std::span(message).first(ChannelMessageLength(status)));
}

void TVurxMidiPort::SendLongMsg(std::span<const std::uint8_t> message) {
    if ((!Output && !Opening()) || message.empty()) {
        return;
    }
    if (message.size() > BufferSize) {
        // A cut SysEx would reach the instrument without its end byte.
        CheckResult({"The SysEx message of " + std::to_string(message.size()) +
                     " bytes is longer than the " + std::to_string(BufferSize) +
                     " bytes a message may have; it was not sent."});
        return;
    }
    ++Taken;
    SendNow(message);
}

void TVurxMidiPort::SendNow(std::span<const std::uint8_t> message) {
    if (Opening()) {
        WaitingToSend.emplace_back(message.begin(), message.end());
        return;
    }
    if (!Output) {
        ++Dropped;
        return;
    }
    // A channel message's failure is not worth a box: the note is simply not heard.
    const MidiResult result = Output->Send(message);
    ++(result.Ok() ? HandedOver : Dropped);
    if (IsSysEx(message)) {
        CheckResult(result);
    }
    if (OnWireMessage) {
        OnWireMessage(MidiDirection::Out, message);
    }
    BlinkSend();
}

void TVurxMidiPort::ReleaseSysEx(std::span<std::uint8_t> dest) {
    if (!Input || !SysExHeld) {
        return;
    }
    const std::size_t count = std::min(dest.size(), InLength);
    std::copy_n(InBuffer.begin(), count, dest.begin());
    SysExHeld = false;
    // Released later than during its own delivery: the next one goes out from the event loop,
    // never from inside the caller.
    if (!DeliveringSysEx && !PendingSysEx.empty()) {
        QMetaObject::invokeMethod(this, &TVurxMidiPort::DeliverPendingSysEx, Qt::QueuedConnection);
    }
}

const MidiResult& TVurxMidiPort::CheckResult(const MidiResult& result) {
    if (MidiErrorWarnings && !result.Ok() && Prompts != nullptr) {
        Prompts->ShowMidiError(QString::fromStdString(result.Error));
    }
    return result;
}

// The one place where incoming MIDI crosses from the backend's thread to the window's thread:
// the bytes are copied into the queue, and the first message of a batch wakes the window's
// thread with a queued call. Nothing the backend owns is touched after this returns.
void TVurxMidiPort::PostFromBackendThread(quint64 session, std::span<const std::uint8_t> message) {
    if (Incoming.Push(session, message)) {
        QMetaObject::invokeMethod(this, &TVurxMidiPort::DeliverArrived, Qt::QueuedConnection);
    }
}

// Delivers from a member queue, one message at a time, so that a receiver which runs a nested
// event loop (a message box) continues the same order instead of overtaking it.
void TVurxMidiPort::DeliverArrived() {
    Incoming.MoveAllTo(Arrived);
    while (!Arrived.empty()) {
        IncomingMidiQueue::Message message = std::move(Arrived.front());
        Arrived.pop_front();
        Deliver(message.Session, std::move(message.Bytes));
    }
}

void TVurxMidiPort::Deliver(quint64 session, std::vector<std::uint8_t> message) {
    if (!Input || session != InputSession) {
        return;
    }
    if (OnWireMessage) {
        OnWireMessage(MidiDirection::In, message);
    }
    if (IsSysEx(message)) {
        PendingSysEx.push_back(std::move(message));
        DeliverPendingSysEx();
    } else {
        DeliverShortMessage(message);
    }
}

void TVurxMidiPort::DeliverShortMessage(std::span<const std::uint8_t> message) {
    const auto kind = ShortMessageClass(message);
    if (!kind || MidiInFilter.Contains(*kind)) {
        return;
    }
    BlinkReceive();
    if (OnMidiReceive) {
        const TMidiMsg record = DecodeShortMessage(message);
        OnMidiReceive(*this, record);
    }
}

// Hands waiting SysEx to the receiver one at a time, each once the one before was released.
// A receiver that releases during its call gets the next one from this loop, not recursively.
void TVurxMidiPort::DeliverPendingSysEx() {
    if (DeliveringSysEx) {
        return;
    }
    DeliveringSysEx = true;
    while (Input && !SysExHeld && !PendingSysEx.empty()) {
        const std::vector<std::uint8_t> message = std::move(PendingSysEx.front());
        PendingSysEx.pop_front();
        InLength = std::min(message.size(), BufferSize);
        std::copy_n(message.begin(), InLength, InBuffer.begin());
        SysExHeld = true;
        BlinkReceive();
        if (OnMidiReceive) {
            const TMidiMsg record = SysExMessage(static_cast<std::uint32_t>(InLength));
            OnMidiReceive(*this, record);
        } else {
            // Nobody to give it back: release it here, or SysEx input would stop.
            ReleaseSysEx({});
        }
    }
    DeliveringSysEx = false;
}

void TVurxMidiPort::SetMidiTrayIcon(bool show) {
    TrayIconWanted = show;
    RxTimer.stop();
    TxTimer.stop();
    RxActive = false;
    TxActive = false;
    ShownIcon = IconIdle;
    if (!show) {
        Tray.reset();
        return;
    }
    if (!Tray && MakeTrayIcon) {
        Tray = MakeTrayIcon(Icons[IconIdle]);
    }
    ShowIcon(QuietIcon());
}

void TVurxMidiPort::BlinkReceive() {
    if (!TrayIconWanted) {
        return;
    }
    RxTimer.start(MidiTrayInterval);
    RxActive = true;
    ShowIcon(TxActive ? IconBoth : IconReceiving);
}

void TVurxMidiPort::BlinkSend() {
    if (!TrayIconWanted) {
        return;
    }
    TxTimer.start(MidiTrayInterval);
    TxActive = true;
    ShowIcon(RxActive ? IconBoth : IconSending);
}

void TVurxMidiPort::RxTimerFired() {
    RxActive = false;
    ShowIcon(TxActive ? IconSending : QuietIcon());
}

void TVurxMidiPort::TxTimerFired() {
    TxActive = false;
    ShowIcon(RxActive ? IconReceiving : QuietIcon());
}

TVurxMidiPort::ActivityIcon TVurxMidiPort::QuietIcon() const {
    return InGone || OutGone ? IconDeviceGone : IconIdle;
}

void TVurxMidiPort::ShowIcon(ActivityIcon icon) {
    const bool changed = icon != ShownIcon;
    ShownIcon = icon;
    if (Tray && changed) {
        Tray->SetIcon(Icons[icon]);
    }
}

} // namespace sonvirelle
