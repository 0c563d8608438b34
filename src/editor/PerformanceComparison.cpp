#include "PerformanceComparison.h"

#include "BankLists.h"
#include "ChangesWindow.h"
#include "CommonArea.h"
#include "ParameterControls.h"
#include "SkinPalette.h"
#include "StepReplay.h"
#include "TMainWindow.h"
#include "TPerfBank.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace sonvirelle {

namespace {

constexpr int FollowMs = 500;
constexpr int MarkMs = 1500;
constexpr int MarkMargin = 3;

// A yellow frame around a control, over it and transparent to the mouse, gone after a moment.
class ControlMark : public QWidget {
public:
    explicit ControlMark(QWidget& control) : QWidget(control.parentWidget()) {
        setObjectName(QStringLiteral("ControlMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(control.geometry().adjusted(-MarkMargin, -MarkMargin, MarkMargin, MarkMargin));
        raise();
        show();
        QTimer::singleShot(MarkMs, this, &QObject::deleteLater);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(Palette::KeyCaptionExit), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

// "A 003 Grand" for a slot of bank A or B.
QString SlotTitle(TPerfBankArray& entry, int bankNo, int slot) {
    return QStringLiteral("%1 %2 %3")
        .arg(bankNo == 1 ? QStringLiteral("A") : QStringLiteral("B"),
             QString::fromStdString(ThreeDigits(slot + 1)),
             QString::fromStdString(entry.Bank->GetPerfName(slot)).trimmed());
}

struct SelectedSlot {
    int Bank;
    int Slot;
};

// The two rows selected in a bank list, the active bank's first; none unless a list has exactly
// two (each list always has a row selected, so one row of each says nothing).
std::vector<SelectedSlot> SelectedSlots(EditorState& state) {
    for (const int bankNo : {state.ActBank, 3 - state.ActBank}) {
        const std::vector<int> rows = BankLists::SelectedIndexes(*state.BankEntry(bankNo).ListView);
        if (rows.size() == 2) {
            return {{bankNo, rows[0]}, {bankNo, rows[1]}};
        }
    }
    return {};
}

} // namespace

PerformanceComparison::PerformanceComparison(TMainWindow& window) : Window(window) {}

void PerformanceComparison::Wire() {
    Window.AddCommand(QStringLiteral("Compare with the original"),
                      QKeySequence(Qt::CTRL | Qt::Key_K), [this] { Toggle(); });
    Window.ContextMenu().AddSection([this](QMenu& menu) {
        menu.addAction(QStringLiteral("What changed"), this, [this] { ShowWhatChanged(); });
        QAction* selected =
            menu.addAction(QStringLiteral("Compare selected"), this, [this] { CompareSelected(); });
        selected->setEnabled(SelectedSlots(Window.State()).size() == 2);
    });
    // The display takes no mouse events of its own: its clicks reach the page under it.
    Window.Controls().Find("LCDPerformance")->parentWidget()->installEventFilter(this);
    FollowTimer.setInterval(FollowMs);
    connect(&FollowTimer, &QTimer::timeout, this, [this] { RefreshWhatChanged(); });
    EditHistory& steps = Window.Steps();
    steps.OnBeforeStep = [this] { FollowEdits(); };
    steps.OnBeforeReplay = [this] {
        FollowEdits();
        if (ShowingOriginal()) {
            PutBackEdit(true);
        }
    };
}

bool PerformanceComparison::ShowingOriginal() const {
    return Window.State().Comparing.has_value();
}

void PerformanceComparison::Toggle() {
    FollowEdits();
    if (ShowingOriginal()) {
        PutBackEdit(true);
    } else {
        ShowOriginal();
    }
}

void PerformanceComparison::ShowOriginal() {
    EditorState& state = Window.State();
    // What was edited before is a step of its own, undone apart from what follows.
    Window.Steps().CloseGesture();
    TPerfBank& bank = state.ActiveBank();
    PerformanceRecord edit{};
    bank.CopyOut(state.ActPerf, edit);
    if (edit == state.UndoPerf) {
        Window.ShowStatus(QStringLiteral("Compare"), QStringLiteral("Nothing changed"));
        return;
    }
    state.Comparing = ComparedEdit{state.ActBank, state.ActPerf, edit};
    bank.CopyIn(state.ActPerf, state.UndoPerf);
    Window.Steps().RebaseSlot(state.ActBank, state.ActPerf, state.UndoPerf);
    SendDifferences(bank, state.ActPerf, edit, state.UndoPerf);
    Window.ReshowPerformance();
}

void PerformanceComparison::PutBackEdit(bool send) {
    EditorState& state = Window.State();
    const ComparedEdit compared = *state.Comparing;
    state.Comparing.reset();
    TPerfBank& bank = *state.BankEntry(compared.Bank).Bank;
    PerformanceRecord shown{};
    bank.CopyOut(compared.Slot, shown);
    bank.CopyIn(compared.Slot, compared.Edit);
    Window.Steps().RebaseSlot(compared.Bank, compared.Slot, compared.Edit);
    if (send) {
        SendDifferences(bank, compared.Slot, shown, compared.Edit);
        Window.ReshowPerformance();
    }
}

void PerformanceComparison::FollowEdits() {
    EditorState& state = Window.State();
    if (!state.Comparing) {
        return;
    }
    PerformanceRecord shown{};
    state.BankEntry(state.Comparing->Bank).Bank->CopyOut(state.Comparing->Slot, shown);
    if (shown == state.UndoPerf) {
        return;
    }
    // The next step runs from the edit to the changed original, so one undo brings the edit back.
    Window.Steps().RebaseSlot(state.Comparing->Bank, state.Comparing->Slot, state.Comparing->Edit);
    state.Comparing.reset();
    ShowCategoryLine();
}

void PerformanceComparison::BeforeSelect(int index) {
    FollowEdits();
    EditorState& state = Window.State();
    if (!state.Comparing) {
        return;
    }
    if (state.Comparing->Bank == state.ActBank && state.Comparing->Slot == index) {
        // The slot is selected again after it was given new contents (the undo button puts the
        // original back): what it holds is the edit now, one step from the old one.
        Window.Steps().RebaseSlot(state.Comparing->Bank, state.Comparing->Slot,
                                  state.Comparing->Edit);
        state.Comparing.reset();
        return;
    }
    // Another performance is going to the instrument: the edit only goes back into its slot.
    PutBackEdit(false);
}

void PerformanceComparison::ShowPerformance() {
    if (ShowingOriginal()) {
        Window.SetPerformanceLine(2, OriginalLine);
    }
}

bool PerformanceComparison::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !ShowingOriginal()) {
        return false;
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    const QWidget* display = Window.Controls().Find("LCDPerformance");
    if (press->button() != Qt::LeftButton || watched != display->parentWidget() ||
        !display->geometry().contains(press->position().toPoint())) {
        return false;
    }
    ShowWhatChanged();
    return true; // a command, not the start of a window move
}

ChangesWindow* PerformanceComparison::Changes() {
    return Panel;
}

ChangesWindow& PerformanceComparison::OpenPanel() {
    if (Panel == nullptr) {
        Panel = new ChangesWindow(&Window);
        Panel->OnLineClicked = [this](const ParameterDifference& difference) {
            ShowControl(difference);
        };
    }
    return *Panel;
}

void PerformanceComparison::ShowWhatChanged() {
    PanelFollowsEdit = true;
    OpenPanel();
    RefreshWhatChanged();
    Panel->show();
    Panel->raise();
    FollowTimer.start();
}

void PerformanceComparison::RefreshWhatChanged() {
    if (Panel == nullptr || !PanelFollowsEdit || (Panel->isHidden() && FollowTimer.isActive())) {
        FollowTimer.stop();
        return;
    }
    EditorState& state = Window.State();
    PerformanceRecord edit{};
    if (state.Comparing) {
        edit = state.Comparing->Edit;
    } else {
        state.ActiveBank().CopyOut(state.ActPerf, edit);
    }
    const QString heading =
        SlotTitle(state.Active(), state.ActBank, state.ActPerf) +
        (state.Comparing ? QStringLiteral(": the original is shown") : QStringLiteral(": edited"));
    Panel->ShowDifferences(heading, QStringLiteral("Original"), QStringLiteral("Edit"),
                           state.UndoPerf, edit);
}

bool PerformanceComparison::CompareSelected() {
    EditorState& state = Window.State();
    const std::vector<SelectedSlot> selected = SelectedSlots(state);
    if (selected.size() != 2) {
        Window.ShowStatus(QStringLiteral("Compare selected"), QStringLiteral("Select two rows"));
        return false;
    }
    std::array<PerformanceRecord, 2> records{};
    std::array<QString, 2> titles;
    for (std::size_t i = 0; i < 2; ++i) {
        TPerfBankArray& entry = state.BankEntry(selected[i].Bank);
        entry.Bank->CopyOut(selected[i].Slot, records[i]);
        titles[i] = SlotTitle(entry, selected[i].Bank, selected[i].Slot);
    }
    PanelFollowsEdit = false;
    FollowTimer.stop();
    OpenPanel().ShowDifferences(titles[0] + QStringLiteral(" against ") + titles[1], titles[0],
                                titles[1], records[0], records[1]);
    Panel->show();
    Panel->raise();
    return true;
}

void PerformanceComparison::ShowControl(const ParameterDifference& difference) {
    if (!difference.Parameter && difference.Name != "PerfName") {
        return; // a byte no control shows
    }
    const ParameterControl place = difference.Parameter
                                       ? ControlOf(*difference.Parameter, difference.Index)
                                       : ParameterControl{"LCDPerformance", 0, {}};
    PageControls& controls = Window.Controls();
    // Back to the performance page from a panel laid over it.
    const std::pair<EditorPage, const char*> panels[] = {{EditorPage::Bank, "BtnPagePerf"},
                                                         {EditorPage::Preferences, "BtnPrefsDone"}};
    for (const auto& [page, closer] : panels) {
        const std::string_view name = PageLayout::Frame(page).panel;
        const auto* panel = Window.findChild<QWidget*>(QString::fromUtf8(name.data(), name.size()));
        if (panel != nullptr && panel->isVisible()) {
            controls.Get<TVurxBtn>(closer).Click();
        }
    }
    std::vector<std::string> selectors = place.Selectors;
    if (place.EditLayer != 0) {
        selectors.insert(selectors.begin(), "BtnLayer" + std::to_string(place.EditLayer) + "Edit");
    }
    for (const std::string& selector : selectors) {
        auto& button = controls.Get<TVurxBtn>(selector);
        if (!button.Switched()) {
            button.Click();
        }
    }
    QWidget* control = controls.Find(place.Control);
    if (control == nullptr) {
        return;
    }
    control->setFocus(Qt::OtherFocusReason);
    delete Mark;
    Mark = new ControlMark(*control);
}

void PerformanceComparison::ShowCategoryLine() {
    EditorState& state = Window.State();
    Window.SetPerformanceLine(
        2, TableEntry(Categories(), state.ActiveBank().GetCategory(state.ActPerf)));
}

} // namespace sonvirelle
