#pragma once

#include "History.h"
#include "PerformanceRecord.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace sonvirelle {

class EditSteps;
class EditorView;

// The window's side of the undo history (EditSteps): a gesture begins with a press of a mouse
// button, a turn of the wheel or a key on one of the window's controls and is named after that
// control; Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) with their menu items named after the steps; and
// after an undo or redo, the controls and the status show what came back.
class EditHistory : public QObject {
    Q_OBJECT
public:
    EditHistory(EditSteps& steps, EditorView& view);
    ~EditHistory() override;

    void Restart();
    void Resume(std::vector<HistoryStep> steps, std::size_t done);
    void CommitStep(const QString& name);
    void Settle();
    void CloseGesture();
    void RebaseSlot(int bank, int slot, const PerformanceRecord& record);

    void Undo();
    void Redo();
    // The two actions with the window's shortcuts, named after their steps ("Undo Filter
    // cutoff-frequency"); PrepareActions first closes a finished gesture so that it shows.
    void PrepareActions();
    QAction& UndoAction() { return *UndoItem; }
    QAction& RedoAction() { return *RedoItem; }

    History& Steps();
    EditSteps& Recorded() { return Recorder; }

    // The step name of a gesture that begins on a widget of the window.
    static QString GestureName(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Replayed(bool undo, const std::optional<QString>& name);
    void RefreshActions();

    EditSteps& Recorder;
    EditorView& View;
    QAction* UndoItem;
    QAction* RedoItem;
};

} // namespace sonvirelle
