#pragma once

// Compare: the performance being edited switches between the edit and the performance as it was
// when it was selected (the undo copy), the instrument getting only what differs. The switch is
// no history step: the history keeps seeing the edit in the slot. Changing the original while it
// is shown makes it, with that change, the new edit, one step from the old edit. Selecting
// another performance, an undo or a redo first puts the edit back.

namespace sonvirelle {

class EditSteps;
class EditorModel;

class Compare {
public:
    Compare(EditorModel& model, EditSteps& steps) : Model(model), Steps(steps) {}

    bool ShowingOriginal() const;
    // Puts the original into the slot and sends what differs; false when nothing differs.
    bool ShowOriginal();
    // Puts the edit back into its slot; with `send`, the instrument follows.
    void PutBackEdit(bool send);
    // Ends comparing when the original shown has been changed: it is the edit from now on.
    // True when that happened.
    bool FollowEdits();
    // Slot index of the active bank is about to be selected.
    void BeforeSelect(int index);

private:
    EditorModel& Model;
    EditSteps& Steps;
};

} // namespace sonvirelle
