/*
 * Turns input on the window's controls into named undo steps and offers undo and redo as actions.
 * An application-wide event filter spots the start of a gesture, names it after the control and
 * tells the recorder, which keeps the steps. Each change the recorder signals comes back here to
 * rename the two actions. Undo and redo run through the recorder too, and the name it returns goes
 * to the status display.
 */
#include "EditHistory.h"

#include "EditSteps.h"
#include "EditorView.h"
#include "PageLayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <map>
#include <string_view>

namespace sonvirelle {

namespace {

// Step names where a control's hint would say too much or too little.
const std::map<std::string_view, const char*> StepNames = {
    {"BtnPerfInit", "Performance init"},
    {"BtnBEPerfDataInit", "Performance init"},
    {"BtnPerfUndo", "Performance undo"},
    {"BtnPerfLoad", "Performance load"},
    {"BtnBEPerfFileLoad", "Performance load"},
    {"BtnBEBankFileLoad", "Bank load"},
    {"BtnBEBankDataInit", "Bank init"},
    {"BtnLayerInit", "Layer init"},
    {"BtnLayerPaste", "Layer paste"},
    {"BtnLayerRnd", "Layer randomize"},
    {"BtnOscBank", "Voice bank"},
    {"BtnOscPatch", "Voice"},
    {"BtnPerfName", "Performance name"},
    {"BtnPerfCath", "Category"},
    {"Bank1Listview", "Bank A"},
    {"Bank2Listview", "Bank B"},
};

// A hint without its explanation in brackets: "Performance name (<CR> to end editing)".
QString ShortHint(const std::string& hint) {
    QString text = QString::fromStdString(hint);
    // In the example above the bracket is found at 16, so the first 16 characters, "Performance
    // name", remain. Without a bracket the index is -1 and the hint is kept whole, as is a hint
    // that starts with the bracket, which would otherwise leave an empty name.
    const qsizetype bracket = text.indexOf(QLatin1String(" ("));
    return bracket > 0 ? text.left(bracket) : text;
}

bool StartsGesture(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent&>(event).key();
        // A modifier pressed alone changes nothing, so holding Ctrl on the way to a shortcut must
        // not count as the start of an edit.
        return key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt;
    }
    default:
        return false;
    }
}

} // namespace

EditHistory::EditHistory(EditSteps& steps, EditorView& view)
    : QObject(&view.Widget()), Recorder(steps), View(view), UndoItem(new QAction(&view.Widget())),
      RedoItem(new QAction(&view.Widget())) {
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {UndoItem, RedoItem}) {
        // Adding the actions to the window's widget makes their shortcuts work anywhere in that
        // window, even while no menu shows them.
        action->setShortcutContext(Qt::WindowShortcut);
        view.Widget().addAction(action);
    }
    connect(UndoItem, &QAction::triggered, this, [this] { Undo(); });
    connect(RedoItem, &QAction::triggered, this, [this] { Redo(); });
    connect(&Recorder, &EditSteps::Changed, this, [this] { RefreshActions(); });
    // The recorder has no view of the mouse itself; through this callback it can ask whether a
    // button is still down, that is, whether a drag is still going on.
    Recorder.GestureHeld = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
    // Presses arrive at the individual controls, not at the window, so the filter sits on the
    // application and eventFilter sorts out which events belong to this window.
    qApp->installEventFilter(this);
    RefreshActions();
}

EditHistory::~EditHistory() {
    Recorder.GestureHeld = nullptr;
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

void EditHistory::Restart() {
    Recorder.Restart();
}

void EditHistory::Resume(std::vector<HistoryStep> steps, std::size_t done) {
    Recorder.Resume(std::move(steps), done);
}

void EditHistory::CommitStep(const QString& name) {
    Recorder.CommitStep(name);
}

void EditHistory::Settle() {
    Recorder.Settle();
}

void EditHistory::CloseGesture() {
    Recorder.CloseGesture();
}

void EditHistory::RebaseSlot(int bank, int slot, const PerformanceRecord& record) {
    Recorder.RebaseSlot(bank, slot, record);
}

History& EditHistory::Steps() {
    return Recorder.Steps();
}

// Climbs from the widget that was hit towards the window, because a press may land on an inner
// part without a known name. The nearest known name wins. At each level the table is asked before
// the layout, so its wording replaces the control's hint; a control without a hint gives its
// object name, and a climb that finds nothing gives "Edit".
QString EditHistory::GestureName(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const std::string name = widget->objectName().toStdString();
        if (const auto known = StepNames.find(name); known != StepNames.end()) {
            return QString::fromLatin1(known->second);
        }
        if (const ControlLayout* layout = PageLayout::Editor().Find(name)) {
            return layout->hint.empty() ? QString::fromStdString(name) : ShortHint(layout->hint);
        }
    }
    return QStringLiteral("Edit");
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
    // The application filter also sees events for objects that are not widgets, so this test must
    // come before the cast.
    if (StartsGesture(*event) && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        // Keys go to the window itself when no control has the focus; they start no gesture
        // there, or typing a name would close a step at every letter.
        if (widget != &View.Widget() && View.Widget().isAncestorOf(widget)) {
            Recorder.Begin(event->type() == QEvent::Drop ? QStringLiteral("Drag and drop")
                                                         : GestureName(widget));
        }
    }
    // The event is only observed: returning true would keep it from the control.
    return false;
}

void EditHistory::Undo() {
    Replayed(true, Recorder.Undo());
}

void EditHistory::Redo() {
    Replayed(false, Recorder.Redo());
}

void EditHistory::Replayed(bool undo, const std::optional<QString>& name) {
    // No name means that there was nothing to undo or redo, and the status keeps what it shows.
    if (name) {
        View.ShowStatus(undo ? QStringLiteral("Undo") : QStringLiteral("Redo"), *name);
    }
}

void EditHistory::PrepareActions() {
    Recorder.Settle();
    RefreshActions();
}

// Without a next step the item shows the bare verb; with a step called "Layer paste" it reads
// "Undo Layer paste".
void EditHistory::RefreshActions() {
    const auto text = [](const QString& verb, const HistoryStep* step) {
        return step == nullptr ? verb : verb + u' ' + QString::fromStdString(step->Name);
    };
    UndoItem->setText(text(QStringLiteral("Undo"), Steps().NextUndo()));
    RedoItem->setText(text(QStringLiteral("Redo"), Steps().NextRedo()));
    // Undo stays enabled: a gesture not closed yet is undone before the list shows it.
    RedoItem->setEnabled(Steps().NextRedo() != nullptr);
}

} // namespace sonvirelle
