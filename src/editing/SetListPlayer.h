#pragma once

#include "LibraryStore.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace sonvirelle {

class EditorModel;
class EditSteps;
class TVurxMidiPort;

// Plays a set list: where in the set the musician is, next and previous. Going to an entry puts
// it into the performance being edited (the edited slot of the active bank takes it, as a load
// from the library does, one step of the history) and sends it to the instrument's edit buffer
// as the seven dumps of a whole performance. It counts as sent only once the port has handed
// the last of those frames to the MIDI system; a send the port could not make (no output, the
// device gone) is reported, and the same entry can be sent again.
class SetListPlayer : public QObject {
    Q_OBJECT
public:
    // The frames of one performance sent to the edit buffer.
    static constexpr int FramesPerPerformance = 7;

    enum class Delivery { None, Sending, Sent, NotSent };

    SetListPlayer(EditorModel& model, EditSteps& steps, TVurxMidiPort& port,
                  QObject* parent = nullptr);

    // Plays `list` from `position` (the first entry when it is out of range); false, and
    // nothing sent, for a list without entries or while the editor is busy.
    bool Start(SetList list, int position = 0);
    bool Next();
    bool Previous();
    // Goes to an entry, or sends the current one again.
    bool GoTo(int position);

    const SetList& Playing() const { return List; }
    // The entry being played, -1 before Start.
    int Position() const { return At; }
    int Count() const { return static_cast<int>(List.Entries.size()); }
    // The entry being played and the one after it; null where there is none.
    const LibraryEntry* Current() const;
    const LibraryEntry* Following() const;
    Delivery Sending() const { return State; }

    // Whether the editor cannot take another performance now (a transfer runs).
    std::function<bool()> Busy;
    // Makes slot `slot` of the active bank the performance being edited and sends it, the
    // controls following; the model's own select unless the window replaces it.
    std::function<void(int slot)> SelectEdited;

signals:
    // Another entry is being played (or the list changed).
    void Moved();
    // The entry's frames are under way, have left, or could not be sent.
    void DeliveryChanged();
    void Status(const QString& line1, const QString& line2);

private:
    void Settle();
    void SetDelivery(Delivery delivery);

    EditorModel& Model;
    EditSteps& Steps;
    TVurxMidiPort& Port;
    SetList List;
    int At = -1;
    Delivery State = Delivery::None;
    std::uint64_t LastFrame = 0;     // the port's count once the entry's last frame is taken
    std::uint64_t DroppedBefore = 0; // the port's dropped count before the entry was sent
};

} // namespace sonvirelle
