/*
 * Switches the edited slot between the edit and its undo copy, lists parameter differences and
 * marks the control behind a listed line. Switch does the swapping, and the methods here call it
 * and then bring the display up to date. FollowEdits runs before a toggle, a recorded step and a
 * replay, so that a changed original counts as the edit before anything else happens. One
 * ChangesWindow serves both kinds of list, and PanelFollowsEdit tells whether its content is to be
 * refreshed with the edit or is a fixed comparison of two slots.
 */
#include "PerformanceComparison.h"

#include "AreaContext.h"
#include "BankLists.h"
#include "ChangesWindow.h"
#include "CommonArea.h"
#include "EditHistory.h"
#include "EditSteps.h"
#include "ParameterControls.h"
#include "SkinPalette.h"
#include "TPerfBank.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace sonvirelle {

namespace {

constexpr int MarkMs = 1500;
constexpr int MarkMargin = 3;

// A yellow frame around a control, over it and transparent to the mouse, gone after a moment.
class ControlMark : public QWidget {
public:
    // The parent is the control's parent, not the control itself, because a child would be clipped
    // at the control's edge and the frame reaches 3 pixels beyond it.
    explicit ControlMark(QWidget& control) : QWidget(control.parentWidget()) {
        setObjectName(QStringLiteral("ControlMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(control.geometry().adjusted(-MarkMargin, -MarkMargin, MarkMargin, MarkMargin));
        raise();
        show();
        // With the mark as the timer's context, the call is dropped if the mark is deleted
        // earlier, as ShowControl does when it marks another control.
        QTimer::singleShot(MarkMs, this, &QObject::deleteLater);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(Palette::KeyCaptionExit), 2));
        // The 2 pixel pen is centred on the outline, so an inset of 1 keeps its outer half inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

// "A 003 Grand" for a slot of bank A or B.
QString SlotTitle(TPerfBankArray& entry, int bankNo, int slot) {
    // Slots count from 0, so slot 2 of bank 1 starts with "A 003". The three texts go into one arg
    // call, which keeps a "%1" inside a performance name from being taken for a placeholder.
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
std::vector<SelectedSlot> SelectedSlots(const EditorState& state, const BankListViews& lists) {
    // Banks are numbered 1 and 2, so 3 minus the active one is the other. If both lists have two
    // rows selected, the active bank's pair wins.
    for (const int bankNo : {state.ActBank, 3 - state.ActBank}) {
        const std::vector<int> rows = BankLists::SelectedIndexes(lists.List(bankNo));
        if (rows.size() == 2) {
            return {{bankNo, rows[0]}, {bankNo, rows[1]}};
        }
    }
    return {};
}

} // namespace

PerformanceComparison::PerformanceComparison(AreaContext& editor)
    : Editor(editor), Switch(editor.Model, editor.Steps().Recorded()) {}

void PerformanceComparison::Wire() {
    Editor.View.AddCommand(QStringLiteral("Compare with the original"),
                           QKeySequence(Qt::CTRL | Qt::Key_K), [this] { Toggle(); });
    Editor.View.ContextMenu().AddSection([this](QMenu& menu) {
        menu.addAction(QStringLiteral("What changed"), this, [this] { ShowWhatChanged(); });
        QAction* selected =
            menu.addAction(QStringLiteral("Compare selected"), this, [this] { CompareSelected(); });
        selected->setEnabled(SelectedSlots(Editor.Model.State(), Editor.Lists).size() == 2);
    });
    // The display takes no mouse events of its own: its clicks reach the page under it.
    Editor.Controls.Find("LCDPerformance")->parentWidget()->installEventFilter(this);
    // What changed follows the edit while it is open, once after a burst of changes.
    const auto followSoon = [this] {
        // The exchange stands last, so the flag is raised only when an open, following panel
        // really needs a refresh. The first signal of a burst queues the timer; later ones find
        // the flag set and add nothing.
        if (Panel != nullptr && PanelFollowsEdit && !Panel->isHidden() &&
            !std::exchange(RefreshDue, true)) {
            QTimer::singleShot(0, this, [this] {
                // Clearing the flag before the refresh lets a change signalled from then on queue
                // another one. RefreshWhatChanged tests the panel again, as it may have been
                // closed or refilled in the meantime.
                RefreshDue = false;
                RefreshWhatChanged();
            });
        }
    };
    connect(&Editor.Model, &EditorModel::SlotsChanged, this, followSoon);
    connect(&Editor.Model, &EditorModel::PerformanceSelected, this, followSoon);
    EditSteps& steps = Editor.Steps().Recorded();
    steps.OnBeforeStep = [this] { FollowEdits(); };
    // A replay must find the edit in the slot, so a shown original is swapped out first.
    // FollowEdits has to come before that: if the original was changed, it has become the edit,
    // and putting the old edit back would lose the change.
    steps.OnBeforeReplay = [this] {
        FollowEdits();
        if (ShowingOriginal()) {
            PutBackEdit(true);
        }
    };
}

bool PerformanceComparison::ShowingOriginal() const {
    return Switch.ShowingOriginal();
}

void PerformanceComparison::Toggle() {
    // This may end comparing. The press then shows the original of the new edit instead of
    // bringing back the old one.
    FollowEdits();
    if (ShowingOriginal()) {
        PutBackEdit(true);
    } else if (Switch.ShowOriginal()) {
        Editor.View.ReshowPerformance();
    } else {
        Editor.View.ShowStatus(QStringLiteral("Compare"), QStringLiteral("Nothing changed"));
    }
}

void PerformanceComparison::PutBackEdit(bool send) {
    Switch.PutBackEdit(send);
    if (send) {
        Editor.View.ReshowPerformance();
    }
}

void PerformanceComparison::FollowEdits() {
    if (Switch.FollowEdits()) {
        // The second display line still announces the original at this point, so the category is
        // put back in its place.
        ShowCategoryLine();
    }
}

void PerformanceComparison::BeforeSelect(int index) {
    Switch.BeforeSelect(index);
}

void PerformanceComparison::ShowPerformance() {
    if (ShowingOriginal()) {
        Editor.View.SetPerformanceLine(2, OriginalLine);
    }
}

bool PerformanceComparison::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !ShowingOriginal()) {
        return false;
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    const QWidget* display = Editor.Controls.Find("LCDPerformance");
    // The press position is relative to the watched widget. That is the display's parent, whose
    // coordinates the display's geometry also uses, so the two can be compared directly.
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
    // The guarded pointer turns null when the window is destroyed, and the next call then makes a
    // new one with its click handler attached.
    if (Panel == nullptr) {
        Panel = new ChangesWindow(&Editor.View.Widget());
        Panel->OnLineClicked = [this](const ParameterDifference& difference) {
            ShowControl(difference);
        };
    }
    return *Panel;
}

void PerformanceComparison::ShowWhatChanged() {
    PanelFollowsEdit = true;
    // Must come before FillWhatChanged, which uses the panel without a null test.
    OpenPanel();
    FillWhatChanged();
    Panel->show();
    Panel->raise();
}

void PerformanceComparison::RefreshWhatChanged() {
    if (Panel != nullptr && PanelFollowsEdit && !Panel->isHidden()) {
        FillWhatChanged();
    }
}

void PerformanceComparison::FillWhatChanged() {
    EditorState& state = Editor.Model.State();
    PerformanceRecord edit{};
    // While comparing, the slot holds the original and the edit is kept aside in Comparing.
    // Otherwise the slot itself holds the edit. The undo copy is the original side in both cases.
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
    EditorState& state = Editor.Model.State();
    const std::vector<SelectedSlot> selected = SelectedSlots(state, Editor.Lists);
    if (selected.size() != 2) {
        Editor.View.ShowStatus(QStringLiteral("Compare selected"),
                               QStringLiteral("Select two rows"));
        return false;
    }
    std::array<PerformanceRecord, 2> records{};
    std::array<QString, 2> titles;
    for (std::size_t i = 0; i < 2; ++i) {
        TPerfBankArray& entry = state.BankEntry(selected[i].Bank);
        entry.Bank->CopyOut(selected[i].Slot, records[i]);
        titles[i] = SlotTitle(entry, selected[i].Bank, selected[i].Slot);
    }
    // From here on, edit signals leave the panel alone; otherwise the next change would replace
    // this comparison with the list for the current edit.
    PanelFollowsEdit = false;
    OpenPanel().ShowDifferences(titles[0] + QStringLiteral(" against ") + titles[1], titles[0],
                                titles[1], records[0], records[1]);
    Panel->show();
    Panel->raise();
    return true;
}

void PerformanceComparison::ShowControl(const ParameterDifference& difference) {
    // The performance name is the one difference without a parameter that still has a place to
    // show: the performance display, which needs no layer or selector.
    if (!difference.Parameter && difference.Name != "PerfName") {
        return; // a byte no control shows
    }
    const ParameterControl place = difference.Parameter
                                       ? ControlOf(*difference.Parameter, difference.Index)
                                       : ParameterControl{"LCDPerformance", 0, {}};
    PageControls& controls = Editor.Controls;
    // Back to the performance page from a panel laid over it.
    const std::pair<EditorPage, const char*> panels[] = {{EditorPage::Bank, "BtnPagePerf"},
                                                         {EditorPage::Preferences, "BtnPrefsDone"}};
    for (const auto& [page, closer] : panels) {
        const std::string_view name = PageLayout::Frame(page).panel;
        const auto* panel =
            Editor.View.Widget().findChild<QWidget*>(QString::fromUtf8(name.data(), name.size()));
        if (panel != nullptr && panel->isVisible()) {
            // Get throws if the layout lacks the closing button, while a panel that is missing or
            // hidden is passed over.
            controls.Get<TVurxBtn>(closer).Click();
        }
    }
    std::vector<std::string> selectors = place.Selectors;
    // The layer's button goes to the front so that it is pressed before the other selectors. Edit
    // layer 2 adds "BtnLayer2Edit"; 0 means that the control belongs to no particular layer.
    if (place.EditLayer != 0) {
        selectors.insert(selectors.begin(), "BtnLayer" + std::to_string(place.EditLayer) + "Edit");
    }
    for (const std::string& selector : selectors) {
        auto& button = controls.Get<TVurxBtn>(selector);
        // A selector that is already on is left alone, so nothing is clicked when the right view
        // is showing.
        if (!button.Switched()) {
            button.Click();
        }
    }
    QWidget* control = controls.Find(place.Control);
    if (control == nullptr) {
        return;
    }
    control->setFocus(Qt::OtherFocusReason);
    // Keeps at most one mark on screen. If the timer has already removed the last one, the guarded
    // pointer is null and the delete does nothing.
    delete Mark;
    Mark = new ControlMark(*control);
}

void PerformanceComparison::ShowCategoryLine() {
    EditorState& state = Editor.Model.State();
    Editor.View.SetPerformanceLine(
        2, TableEntry(Categories(), state.ActiveBank().GetCategory(state.ActPerf)));
}

} // namespace sonvirelle
