#pragma once

#include "EditorArea.h"

#include <QObject>
#include <QString>

namespace sonvirelle {

class TMainWindow;

// Compare (Ctrl+K): switches the performance being edited between the edit and the performance
// as it was when it was selected (the undo copy), sending the instrument only what differs, and
// says "Compare: original" on the performance display while the original is shown.
//
// The switch itself is no history step: the history keeps seeing the edit in the slot. Turning a
// control while the original is shown makes the original, with that change, the new edit, in one
// step from the old edit. Selecting another performance, an undo or a redo first puts the edit
// back.
class PerformanceComparison : public QObject, public EditorArea {
public:
    static inline const QString OriginalLine = QStringLiteral("Compare: original");

    explicit PerformanceComparison(TMainWindow& window);

    void Wire() override;
    void ShowPerformance() override;
    void BeforeSelect(int index) override;

    // Shows the original, or the edit again.
    void Toggle();
    bool ShowingOriginal() const;

private:
    void ShowOriginal();
    // Puts the edit back into its slot; with `send`, the instrument follows.
    void PutBackEdit(bool send);
    // Ends comparing when the original shown has been changed: it is the edit from now on.
    void FollowEdits();
    void ShowCategoryLine();

    TMainWindow& Window;
};

} // namespace sonvirelle
