#pragma once

#include "PerformanceRecord.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace sonvirelle {

struct AreaContext;

// Hearing a library entry without taking it: the entry goes to the instrument's edit buffer in
// place of the performance being edited, which stays in its slot and in the history untouched;
// when the audition stops the edit goes back to the instrument. Each time only what differs is
// sent (or the whole performance when that is shorter), as compare does. The performance
// display's second line says what sounds. Any press, key or wheel on the editor window stops
// the audition first, so that what the musician does there acts on the edit.
class LibraryAudition : public QObject {
public:
    explicit LibraryAudition(AreaContext& editor);
    ~LibraryAudition() override;

    // Starts hearing a record, or hears another one instead; false, with a status message, while
    // the editor is busy (a transfer) and cannot send.
    bool Play(const PerformanceRecord& record, const QString& name);
    // The edit sounds again.
    void Stop();
    bool Active() const { return Sounding.has_value(); }

    // The editor ended the audition on its own.
    std::function<void()> OnStopped;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the instrument hold `record`, the slot holding the edit before and after.
    void SendInstead(const PerformanceRecord& record);

    AreaContext& Editor;
    std::optional<PerformanceRecord> Sounding; // what the instrument holds while auditioning
};

} // namespace sonvirelle
