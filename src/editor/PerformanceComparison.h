#pragma once

#include "EditorArea.h"

#include "Compare.h"
#include "PerformanceDifferences.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace sonvirelle {

class ChangesWindow;
struct AreaContext;

// Compare (Ctrl+K): switches the performance being edited between the edit and the performance
// as it was when it was selected (the undo copy), sending the instrument only what differs, and
// says "Compare: original" on the performance display while the original is shown.
//
// The switch itself is no history step: the history keeps seeing the edit in the slot. Turning a
// control while the original is shown makes the original, with that change, the new edit, in one
// step from the old edit. Selecting another performance, an undo or a redo first puts the edit
// back.
//
// What changed (the page menu, or a click on the display while it says "Compare: original")
// lists the parameters in which the edit differs from the original, and follows the edits;
// Compare selected lists how the two performances selected in a bank list differ. A click on
// a line shows the parameter's control, switching page, layer and view as needed, and marks it.
class PerformanceComparison : public QObject, public EditorArea {
public:
    static inline const QString OriginalLine = QStringLiteral("Compare: original");

    explicit PerformanceComparison(AreaContext& editor);

    void Wire() override;
    void ShowPerformance() override;
    void BeforeSelect(int index) override;

    // Shows the original, or the edit again.
    void Toggle();
    bool ShowingOriginal() const;

    // Opens the list of what the edit changed against the original.
    void ShowWhatChanged();
    // Opens the list of how the two performances selected in a bank list differ; false, with a
    // status message, unless a list has exactly two rows selected.
    bool CompareSelected();
    // Brings the control of a parameter into view and marks it for a moment.
    void ShowControl(const ParameterDifference& difference);
    ChangesWindow* Changes();

protected:
    // A click on the performance display while the original is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the edit back into its slot; with `send`, the instrument follows.
    void PutBackEdit(bool send);
    // Ends comparing when the original shown has been changed: it is the edit from now on.
    void FollowEdits();
    void ShowCategoryLine();
    ChangesWindow& OpenPanel();
    // What changed follows the edit while it shows; Fill puts the differences in, shown or not.
    void RefreshWhatChanged();
    void FillWhatChanged();

    AreaContext& Editor;
    QPointer<ChangesWindow> Panel;
    bool PanelFollowsEdit = false;
    Compare Switch;
    bool RefreshDue = false;
    QPointer<QWidget> Mark;
};

} // namespace sonvirelle
