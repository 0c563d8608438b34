/*
 * Queues changes to the edited performance and lets them out as a byte budget allows. The marking
 * calls go through Add, which drops repeats and switches to whole dumps when the queue grows too
 * costly, and then run SendDue. SendDue asks WaitNsFor whether the next item fits; it either sends
 * it through Hand or starts a single-shot timer that calls SendDue again. Hand logs the time and
 * size of what went out, and WaitNsFor reckons from that log. The queue holds no values: they are
 * read from the bank at the moment of sending.
 */
#include "WirePacer.h"

#include "EditorModel.h"
#include "MidiLink.h"
#include "PerformanceDifferences.h"
#include "SysExFrames.h"
#include "TPerfBank.h"

#include <algorithm>
#include <numeric>

namespace sonvirelle {

namespace {

constexpr qint64 SecondNs = 1'000'000'000;

// Passes frames on to the port and counts their bytes.
class CountingLink : public MidiLink {
public:
    explicit CountingLink(MidiLink& port) : Port(port) {}
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        Bytes += static_cast<int>(message.size());
        Port.SendLongMsg(message);
    }
    void ReleaseSysEx(std::span<std::uint8_t> dest) override { Port.ReleaseSysEx(dest); }
    int Bytes = 0;

private:
    MidiLink& Port;
};

// The lengths of the frames the bank sends, measured once on frames built the same way.
struct FrameLengths {
    int OneByteChange = 0;
    int TwoByteChange = 0;
    int NameDump = 0;
    int SevenDumps = 0;

    // Only the lengths the builders return are kept, so one scratch buffer and zeroed data serve
    // for every measurement.
    FrameLengths() {
        SysExBufferArray scratch{};
        const std::array<std::uint8_t, PerfSize> data{};
        const auto change = [&](std::size_t count) {
            return static_cast<int>(WriteParamChange(scratch, {}, {data.data(), count}));
        };
        const auto dump = [&](std::size_t count) {
            return static_cast<int>(WriteBulkDump(scratch, {}, {data.data(), count}));
        };
        OneByteChange = change(1);
        TwoByteChange = change(2);
        NameDump = dump(NameLength);
        SevenDumps = std::accumulate(Blocks.begin(), Blocks.end(), 0,
                                     [&](int sum, const BlockLayout& block) {
                                         return sum + dump(static_cast<std::size_t>(block.size));
                                     });
    }
};

const FrameLengths& Lengths() {
    static const FrameLengths lengths;
    return lengths;
}

} // namespace

// The rate is raised to at least 1 because Hand divides by it.
WirePacer::WirePacer(EditorModel& model, int bytesPerSecond, QObject* parent)
    : QObject(parent), Model(model), BytesPerSecond(std::max(1, bytesPerSecond)) {
    Clock.start();
    Tick.setSingleShot(true);
    Tick.setTimerType(Qt::PreciseTimer);
    connect(&Tick, &QTimer::timeout, this, &WirePacer::SendDue);
}

void WirePacer::WriteQuietly(const std::function<void()>& write) {
    EditorState& state = Model.State();
    std::array<bool, 2> wasEnabled{};
    for (int bankNo : {1, 2}) {
        TPerfBank& bank = *state.BankEntry(bankNo).Bank;
        // Each bank's flag is kept on its own, so a bank whose sending was already off stays off
        // after the write.
        wasEnabled[static_cast<std::size_t>(bankNo - 1)] = bank.SendEnabled;
        bank.SendEnabled = false;
    }
    write();
    for (int bankNo : {1, 2}) {
        state.BankEntry(bankNo).Bank->SendEnabled =
            wasEnabled[static_cast<std::size_t>(bankNo - 1)];
    }
}

void WirePacer::Mark(Param param, int index) {
    const ParameterDescriptor& row = Describe(param);
    // An index the row does not accept stands for all layers: with an indexCount of 4, layers 1 to
    // 4 are queued one by one. For a parameter of another scope such an index queues nothing.
    if (row.scope == Scope::Layer && !row.IsValidIndex(index)) {
        // Written to every layer at once.
        for (int layer = 1; layer <= row.indexCount; ++layer) {
            Add({param, layer});
        }
    } else if (row.IsValidIndex(index)) {
        Add({param, index});
    }
    SendDue();
}

void WirePacer::MarkName() {
    Add({.Name = true});
    SendDue();
}

void WirePacer::MarkDifferences(const PerformanceRecord& before) {
    EditorState& state = Model.State();
    PerformanceRecord now{};
    state.ActiveBank().CopyOut(state.ActPerf, now);
    for (const ParameterDifference& difference : PerformanceDifferences(before, now)) {
        if (difference.Parameter) {
            Add({*difference.Parameter, difference.Index});
        } else if (difference.Name == "PerfName") {
            Add({.Name = true});
        } else {
            // A byte no parameter reaches: only the dumps carry it.
            WholePending = true;
        }
    }
    SendDue();
}

void WirePacer::Add(const Marked& marked) {
    // Once the dumps are due they carry the whole performance, so further marks add nothing. A
    // repeated mark keeps its first place in the queue.
    if (WholePending || std::ranges::find(Pending, marked) != Pending.end()) {
        return;
    }
    Pending.push_back(marked);
    const int pendingBytes =
        std::accumulate(Pending.begin(), Pending.end(), 0,
                        [this](int sum, const Marked& each) { return sum + BytesOf(each); });
    if (pendingBytes > Lengths().SevenDumps) {
        WholePending = true;
    }
}

int WirePacer::BytesOf(const Marked& marked) const {
    if (marked.Name) {
        return Lengths().NameDump;
    }
    switch (Describe(marked.Parameter).packing) {
    case Packing::Byte:
        return Lengths().OneByteChange;
    case Packing::VoiceBank:
        // Charged as three one-byte changes. This is only the estimate used for waiting; Hand logs
        // the bytes that really went out.
        return 3 * Lengths().OneByteChange;
    default:
        return Lengths().TwoByteChange;
    }
}

// Sends until the queue is empty or the next item has to wait. AllSent is also emitted when the
// call finds nothing queued.
void WirePacer::SendDue() {
    EditorState& state = Model.State();
    TPerfBank& bank = state.ActiveBank();
    while (!Idle()) {
        const int bytes = WholePending ? Lengths().SevenDumps : BytesOf(Pending.front());
        if (const qint64 waitNs = WaitNsFor(bytes, Clock.nsecsElapsed()); waitNs > 0) {
            // Rounded up to whole milliseconds, so 1,500,000 ns becomes 2 ms. Rounding down would
            // wake the timer before there is room.
            Tick.start(static_cast<int>((waitNs + 999'999) / 1'000'000));
            return;
        }
        if (WholePending) {
            WholePending = false;
            // The dumps include whatever the single marks stood for, so those are dropped rather
            // than sent a second time.
            Pending.clear();
            Hand([this] { Model.SendEditedPerformance(); });
            continue;
        }
        // Copied before the erase, which would otherwise leave a reference to a removed element.
        const Marked next = Pending.front();
        Pending.erase(Pending.begin());
        const int slot = state.ActPerf;
        Hand([&] {
            if (next.Name) {
                bank.SendPerfName(slot);
            } else {
                bank.SendParameter(next.Parameter, slot, next.Index);
            }
        });
    }
    emit AllSent();
}

void WirePacer::Flush() {
    Tick.stop();
    // Every frame now: the rate no longer matters.
    LastSecond.clear();
    WireFreeAtNs = 0;
    // SendDue stops as soon as the item it has just sent makes the next one wait, so the log is
    // cleared again before each round.
    while (!Idle()) {
        SendDue();
        LastSecond.clear();
        WireFreeAtNs = 0;
    }
}

// The log of bytes already handed over stays, because they still occupy the cable and count
// against what is marked next.
void WirePacer::Drop() {
    Tick.stop();
    Pending.clear();
    WholePending = false;
}

void WirePacer::Hand(const std::function<void()>& send) {
    TPerfBank& bank = Model.State().ActiveBank();
    // Without a port the item is lost, not kept: SendDue has already taken it off the queue.
    if (bank.Port == nullptr) {
        return;
    }
    CountingLink counting(*bank.Port);
    MidiLink* const port = bank.Port;
    const bool sendEnabled = bank.SendEnabled;
    bank.Port = &counting;
    bank.SendEnabled = true; // also when marked inside WriteQuietly
    send();
    // The counting link lives only in this call, so the bank must have its real port back before
    // returning.
    bank.Port = port;
    bank.SendEnabled = sendEnabled;
    if (counting.Bytes == 0) {
        return;
    }
    const qint64 nowNs = Clock.nsecsElapsed();
    LastSecond.push_back({nowNs, counting.Bytes});
    // New bytes start when the cable is free, or now if it is idle. At 3125 bytes a second, 10
    // bytes add 3,200,000 ns.
    WireFreeAtNs = std::max(WireFreeAtNs, nowNs) + counting.Bytes * SecondNs / BytesPerSecond;
    Sent += counting.Bytes;
}

qint64 WirePacer::WaitNsFor(int bytes, qint64 nowNs) {
    while (!LastSecond.empty() && LastSecond.front().AtNs <= nowNs - SecondNs) {
        LastSecond.pop_front();
    }
    qint64 wait = std::max<qint64>(0, WireFreeAtNs - nowNs);
    // Within any second no more than the cable carries in one, counting what is handed now.
    int inWindow =
        std::accumulate(LastSecond.begin(), LastSecond.end(), 0,
                        [](int sum, const Handed& handed) { return sum + handed.Bytes; });
    // Lets the oldest entries expire one after another until the new bytes fit. With a rate of
    // 3125, 3000 bytes handed at 0.2 s and 200 more wanted at 0.5 s, the wait is 0.7 s. A request
    // larger than the rate itself waits until the log has run empty and then goes.
    for (const Handed& handed : LastSecond) {
        if (inWindow + bytes <= BytesPerSecond) {
            break;
        }
        inWindow -= handed.Bytes;
        wait = std::max(wait, handed.AtNs + SecondNs - nowNs);
    }
    return wait;
}

} // namespace sonvirelle
