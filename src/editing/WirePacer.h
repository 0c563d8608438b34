#pragma once

// Sends the performance being edited to the instrument no faster than a MIDI cable carries it.
// A morph drag, an explore result or a controller sweep writes the bank with its own sending off
// and marks what it wrote here; the pacer sends each marked parameter as it stands when the wire
// has room. Moves that come faster than the wire are coalesced (a parameter marked twice goes out
// once, with its latest value), and the last value always reaches the instrument. When the marks
// would take longer than the seven dumps of the whole performance, the dumps go instead.

#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sonvirelle {

class EditorModel;

class WirePacer : public QObject {
    Q_OBJECT
public:
    // A MIDI cable: 31 250 baud, ten bits a byte.
    static constexpr int DinBytesPerSecond = 3125;

    explicit WirePacer(EditorModel& model, int bytesPerSecond = DinBytesPerSecond,
                       QObject* parent = nullptr);

    // Runs write with the banks' own sending off, so that what it sets reaches the instrument
    // only through the marks made afterwards.
    void WriteQuietly(const std::function<void()>& write);
    // Sends the edited performance's parameter (index as its setter takes it) when there is room.
    void Mark(Param param, int index);
    // Marks every parameter in which the edited performance now differs from before.
    void MarkDifferences(const PerformanceRecord& before);
    // Sends everything marked now, whatever the wire's rate (before a transfer or a close).
    void Flush();
    // Forgets what is marked and not sent (another performance was selected and sent whole).
    void Drop();

    bool Idle() const { return Pending.empty() && !WholePending; }
    // Bytes this pacer handed to the port.
    std::int64_t BytesSent() const { return Sent; }

signals:
    // Everything marked has been sent.
    void AllSent();

private:
    struct Marked {
        Param Parameter;
        int Index;
        bool operator==(const Marked&) const = default;
    };
    void SendDue();
    void SendOne(const Marked& marked);
    void SendWhole();
    int PendingBytes() const;
    void Refill();

    EditorModel& Model;
    const int BytesPerSecond;
    std::vector<Marked> Pending; // oldest first, each once
    bool WholePending = false;
    double Budget = 0;           // bytes the wire can take now; negative after a burst
    qint64 LastRefillMs = 0;
    std::int64_t Sent = 0;
    QTimer Tick;
};

} // namespace sonvirelle
