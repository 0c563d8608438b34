#pragma once

// The MIDI layer: one port to the instrument with an input and an output device, over a choice
// of backends (the operating system's MIDI through RtMidi, and the built-in emulator). It opens
// devices by name, sends channel and SysEx messages, turns incoming messages into TMidiMsg
// records for the window's thread, and shows MIDI activity in the notification area. The core
// sees it only as a MidiLink.

#include "IncomingMidiQueue.h"
#include "MidiActivityIcons.h"
#include "MidiBackend.h"
#include "MidiLink.h"
#include "MidiPrompts.h"
#include "TMidiMsg.h"

#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle {

class TVurxMidiPort : public QObject, public MidiLink {
    Q_OBJECT

public:
    // Where the activity shows in the desktop's notification area. A program with widgets sets
    // MakeTrayIcon before it makes a port (see SystemTrayIcon.h); without it there is none.
    class TrayIcon {
    public:
        virtual ~TrayIcon() = default;
        virtual void SetIcon(const QIcon& icon) = 0;
    };
    static inline std::function<std::unique_ptr<TrayIcon>(const QIcon& icon)> MakeTrayIcon;

    using TMidiInEvent = std::function<void(TVurxMidiPort& sender, const TMidiMsg& message)>;
    using TWireEvent =
        std::function<void(MidiDirection direction, std::span<const std::uint8_t> message)>;

    static constexpr std::size_t BufferSize = 4096;

    enum ActivityIcon { IconIdle, IconSending, IconReceiving, IconBoth, IconDeviceGone };

    // How often the open devices are looked for in the MIDI system's lists.
    static constexpr int DeviceLookIntervalMs = 500;

    // Lists the devices of all backends; opens nothing until a device name is set. Without
    // prompts, failed MIDI calls are silent. Must be created on the window's thread, which
    // is where OnMidiReceive is called.
    explicit TVurxMidiPort(std::vector<std::unique_ptr<MidiBackend>> backends,
                           MidiPrompts* prompts = nullptr, QObject* parent = nullptr);
    ~TVurxMidiPort() override;

    bool MidiErrorWarnings = true;
    int MidiTrayInterval = 200; // ms the activity icon stays lit after the last message
    TMidiInFilterTypes MidiInFilter;
    // What the port is for; where the MIDI system shows our ports, they are "<this> in" and
    // "<this> out". Read when a device opens.
    std::string OwnPortsFor = "instrument";
    TMidiInEvent OnMidiReceive;
    // Every message handed to the open output, and every message from the open input before the
    // input filter, as it crosses; on the window's thread.
    TWireEvent OnWireMessage;
    // A named input that is absent when it is set is looked for as one that has gone, and
    // opened when it appears (a keyboard plugged in after the start).
    bool AwaitAbsentInput = false;
    // An open device left the MIDI system (present false; the port closed it and sends nothing
    // there), or a device of its name came back and was opened again (present true).
    std::function<void(TVurxMidiPort& sender, bool input, bool present)> OnDeviceChange;

    // Opens both devices, as the two setters below do. Where the MIDI system opens devices slowly
    // (JACK), they open on a thread of their own while the caller goes on: what is sent meanwhile
    // waits, in order, and goes out as soon as the output is open; OnDevicesOpened then follows
    // on this thread. Elsewhere both open before this returns, and OnDevicesOpened is not called.
    void SetMidiDevices(const QString& inName, const QString& outName);
    bool Opening() const { return OpeningDevices != nullptr; }
    std::function<void()> OnDevicesOpened;

    QString MidiInDevice() const { return InDeviceName; }
    void SetMidiInDevice(const QString& name);
    QString MidiOutDevice() const { return OutDeviceName; }
    void SetMidiOutDevice(const QString& name);
    bool MidiTrayIcon() const { return TrayIconWanted; }
    void SetMidiTrayIcon(bool show);

    void EnumerateDevices();
    // The backends the devices come from, for a search that opens them itself.
    std::vector<MidiBackend*> DeviceSources() const;
    const QStringList& InDevices() const { return InDeviceNames; }
    const QStringList& OutDevices() const { return OutDeviceNames; }

    // Whether the devices are open; an opening under way is waited for.
    bool InputOpen();
    bool OutputOpen();
    // The named device was open and has gone; the port opens it again when it comes back.
    bool InputGone() const { return InGone; }
    bool OutputGone() const { return OutGone; }
    // Closes an open device that has left the MIDI system's list and opens a gone one that is
    // back. Runs every DeviceLookIntervalMs while a device is named.
    void LookForDevices();
    // False once the open output device has left the MIDI system's list, as when the instrument
    // is switched off or its program ends: on JACK, what is sent then vanishes without an error.
    bool OutputDeviceListed();

    // Status is the high nibble 8..14, Channel 1..16; anything else sends nothing.
    void SendShortMsg(int status, int channel, int data1, int data2);
    void SendLongMsg(std::span<const std::uint8_t> message) override;
    void ReleaseSysEx(std::span<std::uint8_t> dest) override;

    // Every message the two calls above take is, in the order taken, handed to the output or
    // dropped (the output failed or was gone); while the devices open, that waits for them. A
    // sender that notes MessagesTaken() after its last message knows that message has left when
    // MessagesLeft() reaches the number, announced by MessagesSettled() when they waited.
    std::uint64_t MessagesTaken() const { return Taken; }
    std::uint64_t MessagesLeft() const { return HandedOver + Dropped; }
    std::uint64_t MessagesDropped() const { return Dropped; }

    // Shows the MIDI system's text of a failure when MidiErrorWarnings is set.
    const MidiResult& CheckResult(const MidiResult& result);

    // The icon the activity indicator shows now, kept even where there is no notification area.
    ActivityIcon CurrentIcon() const { return ShownIcon; }
    bool HasTrayIcon() const { return Tray != nullptr; }

signals:
    // The messages that waited for the devices to open have been handed over or dropped.
    void MessagesSettled();

private:
    struct Device {
        MidiBackend* Backend;
        std::string Name;
    };

    struct Opened;

    std::string OwnInputName() const { return OwnPortsFor + " in"; }
    std::string OwnOutputName() const { return OwnPortsFor + " out"; }
    void OpenInput();
    void OpenInput(const std::optional<Device>& device);
    void CloseInput();
    void OpenOutput();
    void OpenOutput(const std::optional<Device>& device);
    void CloseOutput();
    void Adopt(MidiOpening<MidiInputConnection> input, MidiOpening<MidiOutputConnection> output,
               const std::optional<Device>& inputDevice, const std::optional<Device>& outputDevice);
    void SettleOpening();
    void AwaitIfAbsent();
    void SendNow(std::span<const std::uint8_t> message);
    std::optional<Device> FindCurrentDevice(const QString& name, bool input);

    void PostFromBackendThread(quint64 session, std::span<const std::uint8_t> message);
    void DeliverArrived();
    void Deliver(quint64 session, std::vector<std::uint8_t> message);
    void DeliverShortMessage(std::span<const std::uint8_t> message);
    void DeliverPendingSysEx();

    void BlinkReceive();
    void BlinkSend();
    void RxTimerFired();
    void TxTimerFired();
    void ShowIcon(ActivityIcon icon);
    ActivityIcon QuietIcon() const;
    void WatchDevices();
    // What changed for one direction: gone (false), back (true) or nothing.
    std::optional<bool> LookForDevice(bool input);

    MidiPrompts* Prompts;
    std::vector<std::unique_ptr<MidiBackend>> Backends;
    std::vector<Device> InputDevices;
    std::vector<Device> OutputDevices;
    QStringList InDeviceNames;
    QStringList OutDeviceNames;
    QString InDeviceName;
    QString OutDeviceName;
    std::unique_ptr<MidiInputConnection> Input;
    std::unique_ptr<MidiOutputConnection> Output;
    Device OpenedInput{nullptr, {}}; // as its backend lists it
    Device OpenedOutput{nullptr, {}};
    bool InGone = false;
    bool OutGone = false;
    QTimer DeviceLookTimer;

    // A background opening under way, and what was sent while it lasts.
    std::shared_ptr<Opened> OpeningDevices;
    std::deque<std::vector<std::uint8_t>> WaitingToSend;
    std::uint64_t Taken = 0;
    std::uint64_t HandedOver = 0;
    std::uint64_t Dropped = 0;

    // Numbers each opening of the input, so messages still under way from a closed input
    // are dropped.
    quint64 InputSession = 0;

    IncomingMidiQueue Incoming;                     // filled on the backend's thread
    std::deque<IncomingMidiQueue::Message> Arrived; // taken over, not yet delivered

    // Incoming SysEx: the one held in InBuffer until ReleaseSysEx, and those waiting for it.
    std::array<std::uint8_t, BufferSize> InBuffer{};
    std::size_t InLength = 0;
    bool SysExHeld = false;
    bool DeliveringSysEx = false;
    std::deque<std::vector<std::uint8_t>> PendingSysEx;

    std::array<QIcon, MidiActivityIconCount> Icons;
    std::unique_ptr<TrayIcon> Tray;
    bool TrayIconWanted = false;
    ActivityIcon ShownIcon = IconIdle;
    QTimer RxTimer;
    QTimer TxTimer;
    bool RxActive = false;
    bool TxActive = false;
};

} // namespace sonvirelle
