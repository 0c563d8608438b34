/*
 * Keeps a log of MIDI messages and lists it in a window, from which it can be filtered, copied and
 * saved. Record puts each message into Messages and starts a one-shot timer; when that fires,
 * RefreshList brings Rows, the table's model, up to date, so a burst of messages costs one redraw.
 * Filtering, copying and saving refresh Rows themselves first, so they also cover messages still
 * waiting for the timer. Copying and saving read through Rows, and so put out only what the filter
 * lets through.
 */
#include "MidiMonitorWindow.h"

#include "SkinPalette.h"
#include "ToolWindowStyle.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sonvirelle {

namespace {

constexpr QSize WindowSize(780, 440);

struct KindToggle {
    MessageKind Kind;
    const char* Caption;
    const char* Tip;
};
// The order here is the order of the buttons, and KindButtons uses the same index. The filter is
// indexed by Kind instead, so entries can be reordered without changing what a button filters.
constexpr std::array<KindToggle, 5> KindToggles{{
    {MessageKind::ParameterChange, "Params", "Parameter changes"},
    {MessageKind::Dump, "Dumps", "Bulk dumps"},
    {MessageKind::Request, "Requests", "Dump requests"},
    {MessageKind::Channel, "Channel", "Notes, controllers and the other channel messages"},
    {MessageKind::Other, "Other", "Clock, system messages and other SysEx"},
}};

// SaveTo picks the file format by this test alone: "take.SYX" is written as SysEx, any other
// ending as text.
bool IsSysExFile(const QString& path) {
    return path.endsWith(QStringLiteral(".syx"), Qt::CaseInsensitive);
}

// The size test comes first because front() and back() need a non-empty vector. F0 F7 passes; F0
// 43 10, with its end byte missing, does not.
bool IsWholeSysEx(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes.front() == 0xF0 && bytes.back() == 0xF7;
}

} // namespace

MidiMonitorWindow::MidiMonitorWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), Rows(Messages, this) {
    setWindowTitle(QStringLiteral("MIDI monitor"));
    setObjectName(QStringLiteral("MidiMonitor"));
    resize(WindowSize);
    QWidget& panel = ToolWindowStyle::ApplyLook(*this);
    // A cancelled dialog gives an empty path, which Save takes as the sign to do nothing.
    ChooseSaveFile = [this](const QString& filters, QString& chosenFilter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save the monitor's messages"),
                                            QString(), filters, &chosenFilter);
    };
    ShowError = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("MIDI monitor"), text);
    };
    // Has to come before ShowCount, which writes to the label created in here.
    BuildControls(panel);
    // Recorded times count from this moment.
    Clock.start();
    RefreshTimer.setSingleShot(true);
    RefreshTimer.setInterval(RefreshIntervalMs);
    connect(&RefreshTimer, &QTimer::timeout, this, &MidiMonitorWindow::RefreshList);
    ShowCount();
}

QToolButton* MidiMonitorWindow::AddButton(const QString& caption, const QString& tip) {
    return ToolWindowStyle::AddKey(*ButtonRow, caption, tip);
}

QToolButton* MidiMonitorWindow::AddToggle(const QString& caption, const QString& tip,
                                          bool checked) {
    QToolButton* button = AddButton(caption, tip);
    button->setCheckable(true);
    button->setChecked(checked);
    return button;
}

// ButtonRow and its layout come first, since AddButton dereferences ButtonRow.
void MidiMonitorWindow::BuildControls(QWidget& panel) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->setSpacing(6);
    ButtonRow = new QWidget(this);
    auto* row = new QHBoxLayout(ButtonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    layout->addWidget(ButtonRow);

    InButton =
        AddToggle(QStringLiteral("In"), QStringLiteral("Messages from the instrument"), true);
    OutButton =
        AddToggle(QStringLiteral("Out"), QStringLiteral("Messages to the instrument"), true);
    row->addSpacing(10);
    for (std::size_t i = 0; i < KindToggles.size(); ++i) {
        KindButtons[i] = AddToggle(QString::fromLatin1(KindToggles[i].Caption),
                                   QString::fromLatin1(KindToggles[i].Tip), true);
    }
    // Connected only once all seven filter buttons exist, because ApplyFilter reads every one of
    // them whichever was clicked.
    for (QToolButton* button : {InButton, OutButton}) {
        connect(button, &QToolButton::toggled, this, &MidiMonitorWindow::ApplyFilter);
    }
    for (QToolButton* button : KindButtons) {
        connect(button, &QToolButton::toggled, this, &MidiMonitorWindow::ApplyFilter);
    }
    row->addStretch(1);
    BytesButton = AddToggle(QStringLiteral("Bytes"), QStringLiteral("Show the bytes"), false);
    PauseButton = AddToggle(QStringLiteral("Pause"), QStringLiteral("Stop recording"), false);
    PauseButton->setObjectName(QStringLiteral("Pause"));
    connect(PauseButton, &QToolButton::toggled, this, &MidiMonitorWindow::SetPaused);
    connect(AddButton(QStringLiteral("Clear"), QStringLiteral("Forget every message")),
            &QToolButton::clicked, this, &MidiMonitorWindow::Clear);
    connect(AddButton(QStringLiteral("Copy"),
                      QStringLiteral("Copy the selected lines, or all, as text (Ctrl+C)")),
            &QToolButton::clicked, this, &MidiMonitorWindow::CopyToClipboard);
    connect(AddButton(QStringLiteral("Save..."),
                      QStringLiteral("Save the listed messages as text or as a SysEx file")),
            &QToolButton::clicked, this, &MidiMonitorWindow::Save);

    ListView = new QTableView(this);
    ListView->setModel(&Rows);
    ToolWindowStyle::PrepareList(*ListView);
    QHeaderView* columns = ListView->horizontalHeader();
    columns->resizeSection(MonitorModel::ColumnTime, 84);
    columns->resizeSection(MonitorModel::ColumnDirection, 40);
    columns->resizeSection(MonitorModel::ColumnMessage, 440);
    columns->setStretchLastSection(true);
    // Set by hand to match the unchecked Bytes button: toggled is emitted only on a change, so
    // nothing else would hide the column at the start.
    ListView->setColumnHidden(MonitorModel::ColumnBytes, true);
    connect(BytesButton, &QToolButton::toggled, this,
            [this](bool show) { ListView->setColumnHidden(MonitorModel::ColumnBytes, !show); });
    layout->addWidget(ListView, 1);

    CountLabel = new QLabel(this);
    layout->addWidget(CountLabel);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &MidiMonitorWindow::CopyToClipboard);
}

// Belongs on the window's thread, as it starts a QTimer and changes Messages without a lock. While
// paused, a message is only counted and its bytes are not kept.
void MidiMonitorWindow::Record(MidiDirection direction, std::span<const std::uint8_t> message) {
    if (PausedNow) {
        ++Skipped;
        return;
    }
    // Nanoseconds become whole microseconds: 2,500,900 ns is stored as 2500.
    Messages.Append(direction, message, Clock.nsecsElapsed() / 1000);
    // A running timer is left alone. Restarting it for each message would put off the redraw for
    // as long as a dense stream lasts.
    if (!RefreshTimer.isActive()) {
        RefreshTimer.start();
    }
}

void MidiMonitorWindow::RefreshList() {
    QScrollBar* scroll = ListView->verticalScrollBar();
    // Read before the refresh, since new rows raise the maximum: a view at 300 of 300 would then
    // seem to be scrolled up. The list follows new messages only if it stood at the end; when
    // every row fits, value and maximum are equal and it follows too.
    const bool atEnd = scroll->value() == scroll->maximum();
    Rows.Refresh();
    if (atEnd) {
        ListView->scrollToBottom();
    }
    ShowCount();
}

void MidiMonitorWindow::ApplyFilter() {
    MonitorFilter filter;
    filter.In = InButton->isChecked();
    filter.Out = OutButton->isChecked();
    for (std::size_t i = 0; i < KindToggles.size(); ++i) {
        filter.Kinds[static_cast<std::size_t>(KindToggles[i].Kind)] = KindButtons[i]->isChecked();
    }
    Rows.Refresh();
    Rows.SetFilter(filter);
    ListView->scrollToBottom();
    ShowCount();
}

// Serves both the button and direct calls. Setting the button emits toggled, which calls this
// again with the same value; the comparison then finds no difference and the recursion ends there.
void MidiMonitorWindow::SetPaused(bool paused) {
    PausedNow = paused;
    if (PauseButton->isChecked() != paused) {
        PauseButton->setChecked(paused);
    }
    // Resuming starts the count afresh, while pausing again during a pause keeps it.
    if (!paused) {
        Skipped = 0;
    }
    ShowCount();
}

// Leaves the pause and its count of skipped messages as they are.
void MidiMonitorWindow::Clear() {
    Messages.Clear();
    Rows.Refresh();
    ShowCount();
}

void MidiMonitorWindow::ShowCount() {
    QString text = QStringLiteral("%1 of %2 messages listed, the last %3 kept")
                       .arg(Rows.rowCount())
                       .arg(Messages.Size())
                       .arg(Messages.Capacity());
    if (PausedNow) {
        text += QStringLiteral("  -  paused, %1 not recorded").arg(Skipped);
    }
    CountLabel->setText(text);
}

void MidiMonitorWindow::CopyToClipboard() {
    // Must precede reading the selection, as the row numbers collected below are used on the
    // refreshed list.
    Rows.Refresh();
    std::vector<int> rows;
    for (const QModelIndex& index : ListView->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        for (int row = 0; row < Rows.rowCount(); ++row) {
            rows.push_back(row);
        }
    }
    // The selection need not come in list order: rows picked as 7, 2, 5 are copied as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : rows) {
        lines.append(Rows.RowText(row));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) +
                                          (lines.isEmpty() ? QString() : QStringLiteral("\n")));
}

void MidiMonitorWindow::Save() {
    QString filter;
    const QString path =
        ChooseSaveFile(QStringLiteral("Text (*.txt);;SysEx-binary (*.syx)"), filter);
    if (path.isEmpty()) {
        return;
    }
    const bool sysEx = filter.contains(QStringLiteral("*.syx"));
    QString name = path;
    // Only a name without a suffix gets one from the chosen filter: "take" becomes "take.syx"
    // under the SysEx filter, but "take.txt" stays and is saved as text.
    if (QFileInfo(name).suffix().isEmpty()) {
        name += sysEx ? QStringLiteral(".syx") : QStringLiteral(".txt");
    }
    SaveTo(name);
}

// Returns false after showing an error. SysEx messages are joined as raw bytes with nothing
// between them, and listed messages of other kinds are left out.
bool MidiMonitorWindow::SaveTo(const QString& path) {
    Rows.Refresh();
    QByteArray contents;
    if (IsSysExFile(path)) {
        for (int row = 0; row < Rows.rowCount(); ++row) {
            const std::vector<std::uint8_t>& bytes = Rows.EntryAt(row).Bytes;
            if (IsWholeSysEx(bytes)) {
                contents.append(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qsizetype>(bytes.size()));
            }
        }
        // Only the SysEx format refuses an empty result; an empty list saved as text gives an
        // empty file.
        if (contents.isEmpty()) {
            ShowError(QStringLiteral("No SysEx message is listed; nothing was saved."));
            return false;
        }
    } else {
        for (int row = 0; row < Rows.rowCount(); ++row) {
            contents.append(Rows.RowText(row).toUtf8()).append('\n');
        }
    }
    // Written beside the target and renamed over it: an old file stays whole if anything fails.
    QSaveFile file(path);
    // The order matters: commit is reached only after a complete write, and without it QSaveFile
    // discards what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        ShowError(QStringLiteral("Unable to save \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace sonvirelle
