/*
 * Lists the controller mappings and lets the user change them. The window keeps no copy of the
 * mappings: changes go to ControllerInput, whose MappingsChanged signal leads back to
 * RefreshMappings, which fills the table again from the map. Table rows follow the order of the
 * map, so a row number serves as a position for removal. The choosers work the same way on
 * ModeChoices and ActionChoices, whose order gives the meaning of an index.
 */
#include "ControllerMappingsWindow.h"

#include "ControllerInput.h"
#include "ParameterPanelText.h"
#include "ToolWindowStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace sonvirelle {

namespace {

// Wide enough for a layer parameter's name in the page's words beside the mode chooser.
constexpr QSize WindowSize(680, 340);
// Entry 0 of the device chooser. Its text is for display; choosing it passes an empty name to
// SetDevice.
const QString NoDevice = QStringLiteral("None");

struct ModeChoice {
    ControllerMode Mode;
    const char* Text;
};
// The position in this array is the index in the mode chooser, both when a row is filled and when
// a choice is read back.
constexpr std::array<ModeChoice, 4> ModeChoices{{
    {ControllerMode::Absolute, "Absolute"},
    {ControllerMode::RelativeTwos, "Relative (2's complement)"},
    {ControllerMode::RelativeOffset64, "Relative (offset 64)"},
    {ControllerMode::FourteenBit, "14-bit"},
}};

// The actions a button can do, in the words of the window (the mappings file keeps ActionName).
struct ActionChoice {
    ControllerAction Action;
    const char* Text;
};
// LearnAction reads the chosen action back by its position here, so the chooser has to be filled
// in the same order.
constexpr std::array<ActionChoice, 4> ActionChoices{{
    {ControllerAction::NextPerformance, "Next performance"},
    {ControllerAction::PreviousPerformance, "Previous performance"},
    {ControllerAction::Compare, "Compare"},
    {ControllerAction::Undo, "Undo"},
}};

// Where a parameter of several layers, knobs or slots is: "layer 2", "scene 1"; nothing for one
// of a kind, or where the control's name says it (the knob values' "Knob 3").
QString PlaceOf(const ParameterTarget& target) {
    // The scope decides most cases, but SceneKnob is tested before the general indexed case, which
    // would otherwise call it a slot.
    const Scope scope = Describe(target.Parameter).scope;
    if (scope == Scope::Layer) {
        return target.AllLayers ? QStringLiteral("all layers")
                                : QStringLiteral("layer %1").arg(target.Index);
    }
    if (target.Parameter == Param::SceneKnob) {
        // Scene knobs are numbered through, eight to a scene: index 8 gives 7 / 8 + 1 = 1, index 9
        // gives 8 / 8 + 1 = 2.
        return QStringLiteral("scene %1").arg((target.Index - 1) / 8 + 1);
    }
    if (scope == Scope::CommonIndexed && target.Parameter != Param::KnobValue) {
        return QStringLiteral("slot %1").arg(target.Index);
    }
    return {};
}

// What a mapping turns or does, as the performance page names the control ("Filter
// cutoff-frequency, layer 2") or as the action chooser names the action.
QString TargetText(const ControllerTarget& target) {
    if (const auto* action = std::get_if<ControllerAction>(&target)) {
        const auto choice = std::ranges::find(ActionChoices, *action, &ActionChoice::Action);
        // An action missing from ActionChoices still gets a text, the name that ActionName gives
        // it.
        return choice != ActionChoices.end() ? QString::fromLatin1(choice->Text)
                                             : QString::fromUtf8(ActionName(*action));
    }
    const auto& parameter = std::get<ParameterTarget>(target);
    const QString name = QString::fromStdString(PanelName(parameter.Parameter, parameter.Index));
    const QString place = PlaceOf(parameter);
    return place.isEmpty() ? name : name + QStringLiteral(", ") + place;
}

} // namespace

ControllerMappingsWindow::ControllerMappingsWindow(ControllerInput& input, QWidget* parent)
    : QWidget(parent, Qt::Window), Input(input) {
    setWindowTitle(QStringLiteral("Controller mappings"));
    setObjectName(QStringLiteral("ControllerMappings"));
    resize(WindowSize);
    // The controls have to exist before Refresh fills them, and before MappingsChanged can reach
    // RefreshMappings.
    BuildControls(ToolWindowStyle::ApplyLook(*this));
    connect(&Input, &ControllerInput::MappingsChanged, this, [this] { RefreshMappings(); });
    Refresh();
}

void ControllerMappingsWindow::BuildControls(QWidget& panel) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->setSpacing(6);

    QWidget* deviceRow = ToolWindowStyle::AddRow(*this);
    deviceRow->layout()->addWidget(new QLabel(QStringLiteral("Controller input"), deviceRow));
    Devices = new QComboBox(deviceRow);
    Devices->setToolTip(QStringLiteral("The keyboard whose playing goes through to the "
                                       "instrument and whose knobs turn the mapped parameters"));
    Devices->setMinimumWidth(280);
    deviceRow->layout()->addWidget(Devices);
    static_cast<QHBoxLayout*>(deviceRow->layout())->addStretch(1);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // RefreshDevices can set the entry without storing the device again.
    connect(Devices, &QComboBox::activated, this, [this](int index) {
        Input.SetDevice(index <= 0 ? QString() : Devices->itemText(index));
    });
    layout->addWidget(deviceRow);

    Table = new QTableWidget(0, ColumnCount, this);
    Table->setHorizontalHeaderLabels(
        {QStringLiteral("Controller"), QStringLiteral("Mode"), QStringLiteral("Turns or does")});
    ToolWindowStyle::PrepareList(*Table);
    // Cell texts can't be edited; a mode is changed through the chooser placed in its cell.
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->resizeSection(ColumnController, 130);
    Table->horizontalHeader()->resizeSection(ColumnMode, 200);
    Table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Table, 1);

    QWidget* keyRow = ToolWindowStyle::AddRow(*this);
    connect(ToolWindowStyle::AddKey(*keyRow, QStringLiteral("Remove"),
                                    QStringLiteral("Remove the selected mappings (Delete)")),
            &QToolButton::clicked, this, &ControllerMappingsWindow::RemoveSelected);
    static_cast<QHBoxLayout*>(keyRow->layout())->addStretch(1);
    Actions = new QComboBox(keyRow);
    for (const ActionChoice& choice : ActionChoices) {
        Actions->addItem(QString::fromLatin1(choice.Text));
    }
    keyRow->layout()->addWidget(Actions);
    connect(ToolWindowStyle::AddKey(*keyRow, QStringLiteral("Learn"),
                                    QStringLiteral("Map the next button or foot switch pressed "
                                                   "to this action")),
            &QToolButton::clicked, this, &ControllerMappingsWindow::LearnAction);
    layout->addWidget(keyRow);

    auto* remove = new QShortcut(QKeySequence::Delete, Table);
    // Delete works just while the table itself has the focus, so pressing it elsewhere in the
    // window removes no mapping.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &ControllerMappingsWindow::RemoveSelected);
}

void ControllerMappingsWindow::Refresh() {
    RefreshDevices();
    RefreshMappings();
}

// Rebuilds the device chooser from the inputs present now. This happens on Refresh, when the
// window is made or shown by command, and not when a mapping changes.
void ControllerMappingsWindow::RefreshDevices() {
    QStringList names = Input.Devices();
    const QString chosen = Input.Device();
    if (!chosen.isEmpty() && !names.contains(chosen)) {
        names.append(chosen); // stored, absent now: opened again when it comes back
    }
    Devices->clear();
    Devices->addItem(NoDevice);
    Devices->addItems(names);
    // The 1 makes up for the None entry. With devices A and B present and an absent C stored, the
    // list reads None, A, B, C and C gets 2 + 1 = 3.
    Devices->setCurrentIndex(chosen.isEmpty() ? 0 : static_cast<int>(names.indexOf(chosen)) + 1);
}

void ControllerMappingsWindow::RefreshMappings() {
    const auto& mappings = Input.Map().Mappings();
    // Rows that remain keep their old cells, so the loop has to set each column anew.
    Table->setRowCount(static_cast<int>(mappings.size()));
    for (int row = 0; row < static_cast<int>(mappings.size()); ++row) {
        const ControllerMapping& mapping = mappings[static_cast<std::size_t>(row)];
        Table->setItem(row, ColumnController,
                       new QTableWidgetItem(ControllerInput::SourceText(mapping.Source)));
        auto* target = new QTableWidgetItem(TargetText(mapping.Target));
        target->setToolTip(target->text()); // whole where the column cuts it
        Table->setItem(row, ColumnTarget, target);
        if (std::holds_alternative<ControllerAction>(mapping.Target)) {
            // Takes away a mode chooser left from a parameter mapping that stood in this row
            // before; it would cover the text set next.
            Table->setCellWidget(row, ColumnMode, nullptr);
            Table->setItem(row, ColumnMode, new QTableWidgetItem(QStringLiteral("Button")));
            continue;
        }
        auto* mode = new QComboBox(Table);
        for (const ModeChoice& choice : ModeChoices) {
            mode->addItem(QString::fromLatin1(choice.Text));
        }
        const auto current = std::ranges::find(ModeChoices, mapping.Mode, &ModeChoice::Mode);
        // The iterator's distance from the start of ModeChoices is the index of the chooser entry,
        // since the entries were added in that order.
        mode->setCurrentIndex(static_cast<int>(current - ModeChoices.begin()));
        // The chooser remembers the source and not its row, since rows shift when mappings are
        // added or removed. The position is looked up when a mode is picked.
        const ControllerSource source = mapping.Source;
        connect(mode, &QComboBox::activated, this, [this, source](int index) {
            const auto& all = Input.Map().Mappings();
            const auto found = std::ranges::find(all, source, &ControllerMapping::Source);
            // The mapping may be gone by the time a mode is picked; the choice is then dropped.
            if (found != all.end() && index >= 0 && index < static_cast<int>(ModeChoices.size())) {
                // Deferred: the change rebuilds the list this chooser sits in.
                const auto position = static_cast<std::size_t>(found - all.begin());
                const ControllerMode chosen = ModeChoices[static_cast<std::size_t>(index)].Mode;
                QMetaObject::invokeMethod(
                    this, [this, position, chosen] { Input.SetMode(position, chosen); },
                    Qt::QueuedConnection);
            }
        });
        Table->setCellWidget(row, ColumnMode, mode);
    }
}

void ControllerMappingsWindow::RemoveSelected() {
    // The row numbers are copied out before anything is removed, because a removal can refresh the
    // table and with it the selection.
    std::vector<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Removal runs from the highest row down, so that the remaining numbers stay right. With rows
    // 1 and 3 selected, removing 1 first would move the mapping of row 3 to row 2.
    std::ranges::sort(rows, std::greater{});
    for (int row : rows) {
        Input.Remove(static_cast<std::size_t>(row));
    }
}

void ControllerMappingsWindow::LearnAction() {
    const int index = Actions->currentIndex();
    // currentIndex() is -1 when a chooser has no current entry, and the lower bound keeps that out
    // of the array.
    if (index >= 0 && index < static_cast<int>(ActionChoices.size())) {
        const ControllerAction action = ActionChoices[static_cast<std::size_t>(index)].Action;
        Input.Learn(action, QString::fromUtf8(ActionName(action)));
    }
}

} // namespace sonvirelle
