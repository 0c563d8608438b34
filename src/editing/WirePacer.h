#pragma once

// Sends the performance being edited to the instrument no faster than a MIDI cable carries it.
// A morph drag, an explore result or a controller sweep writes the bank with its own sending off
// and marks what it wrote here; the pacer sends each marked parameter as it stands when the wire
// has room. Moves that come faster than the wire are coalesced (a parameter marked twice goes out
// once, with its latest value), and the last value always reaches the instrument. When the marks
// would take longer than the seven dumps of the whole performance, the dumps go instead.

#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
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
    // Sends the edited performance's name when there is room.
    void MarkName();
    // Marks every parameter (and the name) in which the edited performance now differs from
    // before.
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
        Param Parameter = Param::Category;
        int Index = 0;
        bool Name = false; // the name, not a parameter
        bool operator==(const Marked&) const = default;
    };
    struct Handed {
        qint64 AtNs;
        int Bytes;
    };
    void Add(const Marked& marked);
    void SendDue();
    // Hands the frames of send to the port and notes their bytes.
    void Hand(const std::function<void()>& send);
    int BytesOf(const Marked& marked) const;
    // Whether bytes more fit into the last second's share of the wire; if not, when they will.
    qint64 WaitNsFor(int bytes, qint64 nowNs);

    EditorModel& Model;
    const int BytesPerSecond;
    std::vector<Marked> Pending; // oldest first, each once
    bool WholePending = false;
    std::deque<Handed> LastSecond; // what was handed to the port within the last second
    qint64 WireFreeAtNs = 0;       // when the cable has carried everything handed so far
    std::int64_t Sent = 0;
    QElapsedTimer Clock;
    QTimer Tick;
};

} // namespace sonvirelle
