/*
 * Joins the controller input to the editor window. Messages from ControllerInput arrive as
 * signals: a moved parameter starts the Reshow timer, an action goes to Run, and the learning
 * state puts the Escape filter in place or takes it away. In the other direction the context menu
 * finds the page control with ControlAt, asks TargetOf what it edits at the moment and hands that
 * target to Learn or Forget. The mapping window is made on first use and works on the same
 * ControllerInput.
 */
#include "ControllerCommands.h"

#include "AreaContext.h"
#include "BorrowedMidiBackends.h"
#include "ControllerMappingsWindow.h"
#include "ParameterControls.h"
#include "TVurxMidiPort.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

namespace sonvirelle {

namespace {

// Run finds the compare shortcut by this key sequence, so the two have to stay equal.
const QKeySequence CompareKeys(Qt::CTRL | Qt::Key_K);

} // namespace

ControllerCommands::ControllerCommands(AreaContext& editor, const QString& mappingsPath)
    : Editor(editor),
      Controller(std::make_unique<ControllerInput>(
          editor.Model, editor.Link, editor.Steps().Recorded(), editor.Pacer(), editor.Prefs,
          BorrowMidiBackends(editor.Link.Port().DeviceSources()), mappingsPath)) {
    ControllerInput& input = *Controller;
    connect(&input, &ControllerInput::Status, this,
            [this](const QString& line1, const QString& line2) {
                Editor.View.ShowStatus(line1, line2);
            });
    // The controls show the turned parameter once a frame, not at every message of a sweep.
    Reshow.setSingleShot(true);
    Reshow.setInterval(ReshowIntervalMs);
    connect(&Reshow, &QTimer::timeout, this, [this] { Editor.View.ReshowPerformance(); });
    connect(&input, &ControllerInput::ParameterMoved, this, [this] {
        // A running timer is left alone. Restarting it at each message would put off the redraw
        // until the sweep paused.
        if (!Reshow.isActive()) {
            Reshow.start();
        }
    });
    connect(&input, &ControllerInput::Action, this, &ControllerCommands::Run);
    // Another performance goes out whole: what the pacer still holds of the last one is moot.
    // A selected performance goes to the instrument whole: what waits for the wire is stale.
    connect(&Editor.Model, &EditorModel::PerformanceSelected, this,
            [this] { Editor.Pacer().Drop(); });

    connect(&input, &ControllerInput::LearningChanged, this, [this](bool learning) {
        // The filter sees the events of the whole application, so it is in place just while a
        // controller is awaited. At other times Escape keeps its usual meaning.
        if (learning) {
            qApp->installEventFilter(this);
        } else {
            qApp->removeEventFilter(this);
        }
    });
    AddMenuItems();

    // The text is captured by value because it has to outlive the constructor; the zero timer
    // fires once the event loop runs.
    if (const QString problem = input.TakeProblem(); !problem.isEmpty()) {
        // Told once the window is up.
        QTimer::singleShot(0, this, [this, problem] {
            Editor.Prompts.ShowError(problem, QStringLiteral("Controller mappings"));
        });
    }
}

ControllerCommands::~ControllerCommands() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    // The window holds a reference to the ControllerInput, so it has to go before the members are
    // destroyed. If its parent deleted it earlier, the QPointer is null and the delete does
    // nothing.
    delete Window;
}

bool ControllerCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Controller->CancelLearning();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ControllerCommands::AddMenuItems() {
    Editor.View.ContextMenu().AddSection([this](QMenu& menu) {
        // The control is looked up inside the callback, so the entries fit the widget the menu
        // holds at that time.
        QWidget* control = ControlAt(Editor.View.ContextMenu().Control);
        const auto target = control != nullptr ? TargetOf(*control) : std::nullopt;
        if (target) {
            const QString what = ControllerInput::TargetText(*target);
            menu.addAction(QStringLiteral("Learn controller"), this,
                           [this, what, target] { Controller->Learn(*target, what); });
            // SourceOf yields nothing for a target without a mapping, and the forget entry is then
            // left out.
            if (const auto source = Controller->Map().SourceOf(*target)) {
                menu.addAction(QStringLiteral("Forget controller (%1)")
                                   .arg(ControllerInput::SourceText(*source)),
                               this, [this, target, what] {
                                   Controller->Forget(*target);
                                   Editor.View.ShowStatus(QStringLiteral("Controller forgotten"),
                                                          what);
                               });
            }
        }
        menu.addAction(QStringLiteral("Controller mappings..."), this,
                       &ControllerCommands::ShowMappings);
    });
}

// Climbs from the widget through its parents. The name has to be registered and lead back to this
// very widget; one that merely shares a name is passed over.
QWidget* ControllerCommands::ControlAt(QWidget* widget) const {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && Editor.Controls.Find(name.toStdString()) == widget) {
            return widget;
        }
    }
    return nullptr;
}

// Searches the catalogue backwards, from control to parameter. One control can stand for several
// parameters, so a match needs its name and all the selector buttons of that place switched on.
// The first match in catalogue order wins.
std::optional<ParameterTarget> ControllerCommands::TargetOf(const QWidget& control) const {
    const std::string name = control.objectName().toStdString();
    const EditorState& state = Editor.Model.State();
    const auto shown = [&](const ParameterControl& place) {
        for (const std::string& selector : place.Selectors) {
            const auto* button = qobject_cast<TVurxBtn*>(Editor.Controls.Find(selector));
            if (button == nullptr || !button->Switched()) {
                return false;
            }
        }
        return place.Control == name;
    };
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        if (row.scope == Scope::Common) {
            // Common parameters exist once and use index 0; the others count from 1.
            if (shown(ControlOf(row.param, 0))) {
                return ParameterTarget{row.param, 0, false};
            }
            continue;
        }
        for (int index = 1; index <= row.indexCount; ++index) {
            const ParameterControl place = ControlOf(row.param, index);
            if (!shown(place)) {
                continue;
            }
            // Without an edit layer the index itself names the target: a match at index 3 gives
            // index 3.
            if (place.EditLayer == 0) {
                return ParameterTarget{row.param, index, false};
            }
            // A control of the edit layer: the layer being edited, or all of them.
            if (state.AllLayersEdit && row.allLayers) {
                // For all layers the index is fixed at 1 and the flag carries the meaning, so that
                // the same control gives the same target whichever layer is active.
                return ParameterTarget{row.param, 1, true};
            }
            // The loop index has merely served to find the control. With layer 2 being edited, the
            // target gets index 2 even if the match came at index 1.
            return ParameterTarget{row.param, state.ActLayer, false};
        }
    }
    return std::nullopt;
}

void ControllerCommands::ShowMappings() {
    if (Window == nullptr) {
        Window = new ControllerMappingsWindow(*Controller, &Editor.View.Widget());
    }
    Window->Refresh();
    Window->show();
    Window->raise();
    Window->activateWindow();
}

void ControllerCommands::Run(ControllerAction action) {
    if (!Editor.View.InputEnabled()) {
        return; // a transfer is under way
    }
    switch (action) {
    case ControllerAction::NextPerformance:
        SelectNeighbour(1);
        break;
    case ControllerAction::PreviousPerformance:
        SelectNeighbour(-1);
        break;
    case ControllerAction::Compare:
        // The window's Ctrl+K: whatever compares, as the key does.
        for (QShortcut* shortcut : Editor.View.Widget().findChildren<QShortcut*>()) {
            // Emitting the shortcut's own signal runs whatever is connected to it, so key and foot
            // switch share one path. The search stops at the first match; without one, nothing
            // happens.
            if (shortcut->key() == CompareKeys) {
                emit shortcut->activated();
                break;
            }
        }
        break;
    case ControllerAction::Undo:
        Editor.Steps().Undo();
        break;
    }
}

WirePacer& ControllerCommands::Pacer() {
    return Editor.Pacer();
}

// StageStep may be unset or decline by returning false; the step then moves through the bank. A
// step past either end is dropped, not wrapped round.
void ControllerCommands::SelectNeighbour(int step) {
    if (StageStep && StageStep(step)) {
        return;
    }
    EditorState& state = Editor.Model.State();
    const int slot = state.ActPerf + step;
    if (!IsValidSlot(slot)) {
        return;
    }
    // Comes before the selection moves, while ActPerf still names the performance being left.
    Editor.Model.RestoreLayerSwitches();
    Editor.View.SelectPerformance(slot);
    Editor.View.ShowPerformance();
}

} // namespace sonvirelle
