/*
 * Plays set list entries by copying a record into the edited slot, selecting that slot and
 * following the port's message counters. Start(), Next() and Previous() all go through GoTo(),
 * which notes the counters around the send. Settle() compares those notes with the port's present
 * counts, at once and again at each MessagesSettled, until the delivery is Sent or NotSent.
 */
#include "SetListPlayer.h"

#include "EditSteps.h"
#include "EditorModel.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"

namespace sonvirelle {

SetListPlayer::SetListPlayer(EditorModel& model, EditSteps& steps, TVurxMidiPort& port,
                             QObject* parent)
    : QObject(parent), Model(model), Steps(steps), Port(port) {
    SelectEdited = [this](int slot) { Model.Select(slot); };
    connect(&Port, &TVurxMidiPort::MessagesSettled, this, &SetListPlayer::Settle);
}

// The pointer leads into List, so it is good only until Start() replaces the list.
const LibraryEntry* SetListPlayer::Current() const {
    return At >= 0 && At < Count() ? &List.Entries[static_cast<std::size_t>(At)] : nullptr;
}

const LibraryEntry* SetListPlayer::Following() const {
    return At >= 0 && At + 1 < Count() ? &List.Entries[static_cast<std::size_t>(At + 1)] : nullptr;
}

bool SetListPlayer::Start(SetList list, int position) {
    if (list.Entries.empty()) {
        emit Status(QStringLiteral("Set list is empty"), list.Name);
        return false;
    }
    List = std::move(list);
    // If GoTo() then refuses because the editor is busy, no entry of the new list counts as
    // played, and Next() begins at entry 0.
    At = -1;
    SetDelivery(Delivery::None);
    const bool started = GoTo(position >= 0 && position < Count() ? position : 0);
    if (!started) {
        // GoTo() emits nothing when it refuses, yet the list has changed.
        emit Moved();
    }
    return started;
}

bool SetListPlayer::Next() {
    if (At + 1 >= Count()) {
        emit Status(QStringLiteral("End of the set"), List.Name);
        return false;
    }
    return GoTo(At + 1);
}

bool SetListPlayer::Previous() {
    if (At <= 0) {
        emit Status(QStringLiteral("Start of the set"), List.Name);
        return false;
    }
    return GoTo(At - 1);
}

bool SetListPlayer::GoTo(int position) {
    if (position < 0 || position >= Count()) {
        return false;
    }
    if (Busy && Busy()) {
        emit Status(QStringLiteral("Busy"), QStringLiteral("Not sent during a transfer"));
        return false;
    }
    const LibraryEntry& entry = List.Entries[static_cast<std::size_t>(position)];
    // What the last gesture changed stays a step of its own.
    Steps.Settle();
    EditorState& state = Model.State();
    // Both counts must be read before SelectEdited() sends, or frames of this entry would be
    // missed in the comparison.
    const std::uint64_t takenBefore = Port.MessagesTaken();
    DroppedBefore = Port.MessagesDropped();
    state.ActiveBank().CopyIn(state.ActPerf, entry.Record);
    SelectEdited(state.ActPerf);
    Steps.CommitStep(QStringLiteral("Set list %1: %2").arg(position + 1).arg(entry.Name));
    At = position;
    LastFrame = Port.MessagesTaken();
    emit Moved();
    // With 100 messages taken before and 107 after, all seven frames are in and LastFrame is 107;
    // at 106 or fewer the send counts as not made.
    if (LastFrame - takenBefore < FramesPerPerformance) {
        // The port took nothing: no output is open.
        SetDelivery(Delivery::NotSent);
        emit Status(QStringLiteral("Not sent"), QStringLiteral("No MIDI output"));
        // True although nothing was sent: the entry is in the edited slot and is the current one.
        return true;
    }
    SetDelivery(Delivery::Sending);
    // Settle() ignores signals that come before the state is Sending, so frames that have already
    // left are noticed here.
    Settle();
    return true;
}

void SetListPlayer::Settle() {
    if (State != Delivery::Sending || Port.MessagesLeft() < LastFrame) {
        return;
    }
    // A drop counted since just before the send makes the whole entry NotSent, even if the other
    // frames left.
    const bool lost = Port.MessagesDropped() != DroppedBefore;
    SetDelivery(lost ? Delivery::NotSent : Delivery::Sent);
    if (lost) {
        emit Status(QStringLiteral("Not sent"), QStringLiteral("The MIDI output failed"));
    }
}

void SetListPlayer::SetDelivery(Delivery delivery) {
    if (State != delivery) {
        State = delivery;
        emit DeliveryChanged();
    }
}

} // namespace sonvirelle
