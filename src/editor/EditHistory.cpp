#include "EditHistory.h"

#include "BankLists.h"
#include "PageLayout.h"
#include "StepReplay.h"
#include "TMainWindow.h"
#include "TPerfBank.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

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
        return key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt;
    }
    default:
        return false;
    }
}

} // namespace

EditHistory::EditHistory(TMainWindow& window)
    : QObject(&window), Window(window), UndoItem(new QAction(&window)),
      RedoItem(new QAction(&window)) {
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {UndoItem, RedoItem}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
    }
    connect(UndoItem, &QAction::triggered, this, [this] { Undo(); });
    connect(RedoItem, &QAction::triggered, this, [this] { Redo(); });
    qApp->installEventFilter(this);
    RefreshActions();
}

EditHistory::~EditHistory() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

BankPair EditHistory::Banks() const {
    EditorState& state = Window.State();
    return {state.BankEntry(1).Bank.get(), state.BankEntry(2).Bank.get()};
}

void EditHistory::Restart() {
    List.Clear();
    OpenName.clear();
    if (Banks()[0] != nullptr && Banks()[1] != nullptr) {
        Recorder.Rebase(Banks());
    }
    RefreshActions();
}

void EditHistory::Resume(std::vector<HistoryStep> steps, std::size_t done) {
    Restart();
    List.Load(std::move(steps), done);
    RefreshActions();
}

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
    if (StartsGesture(*event) && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        // Keys go to the window itself when no control has the focus; they start no gesture
        // there, or typing a name would close a step at every letter.
        const bool control = widget != &Window && Window.isAncestorOf(widget);
        if (control && Banks()[0] != nullptr) {
            Begin(event->type() == QEvent::Drop ? QStringLiteral("Drag and drop")
                                                : GestureName(widget));
        }
    }
    return false;
}

void EditHistory::Begin(const QString& name) {
    Record(OpenName);
    OpenName = name;
}

void EditHistory::CommitStep(const QString& name) {
    Record(name);
    OpenName.clear();
}

void EditHistory::Settle() {
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        Record(OpenName);
    }
}

void EditHistory::CloseGesture() {
    Record(OpenName);
    OpenName.clear();
}

void EditHistory::RebaseSlot(int bank, int slot, const PerformanceRecord& record) {
    Recorder.RebaseSlot(bank, slot, record);
}

void EditHistory::Record(const QString& name) {
    if (OnBeforeStep) {
        OnBeforeStep();
    }
    if (Banks()[0] == nullptr || Banks()[1] == nullptr || !Recorder.Changed(Banks())) {
        return;
    }
    List.Record(
        Recorder.Take(Banks(), (name.isEmpty() ? QStringLiteral("Edit") : name).toStdString()));
    RefreshActions();
    if (OnChanged) {
        OnChanged();
    }
}

void EditHistory::Undo() {
    Replay(true);
}

void EditHistory::Redo() {
    Replay(false);
}

void EditHistory::Replay(bool undo) {
    if (Banks()[0] == nullptr || Banks()[1] == nullptr) {
        return;
    }
    if (OnBeforeReplay) {
        OnBeforeReplay();
    }
    // The gesture still open is a step of its own, so it is the first one undone.
    Record(OpenName);
    OpenName.clear();
    const HistoryStep* step = undo ? List.Undo() : List.Redo();
    if (step == nullptr) {
        return;
    }
    EditorState& state = Window.State();
    ReplayStep(*step, undo, {state.BankEntry(1).Bank.get(), state.BankEntry(2).Bank.get()},
               {state.ActBank, state.ActPerf});
    Recorder.Rebase(Banks());
    bool editedChanged = false;
    for (const SlotChange& change : step->Changes) {
        TPerfBankArray& entry = state.BankEntry(change.Bank);
        BankLists::RefreshRow(entry, change.Slot);
        editedChanged |= change.Bank == state.ActBank && change.Slot == state.ActPerf;
    }
    if (editedChanged) {
        Window.ReshowPerformance();
    }
    Window.ShowStatus(undo ? QStringLiteral("Undo") : QStringLiteral("Redo"),
                      QString::fromStdString(step->Name));
    RefreshActions();
    if (OnChanged) {
        OnChanged();
    }
}

void EditHistory::PrepareActions() {
    Settle();
    RefreshActions();
}

void EditHistory::RefreshActions() {
    const auto text = [](const QString& verb, const HistoryStep* step) {
        return step == nullptr ? verb : verb + u' ' + QString::fromStdString(step->Name);
    };
    UndoItem->setText(text(QStringLiteral("Undo"), List.NextUndo()));
    RedoItem->setText(text(QStringLiteral("Redo"), List.NextRedo()));
    // Undo stays enabled: a gesture not closed yet is undone before the list shows it.
    RedoItem->setEnabled(List.NextRedo() != nullptr);
}

} // namespace sonvirelle
