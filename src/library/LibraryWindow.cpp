/*
 * Lets the user search, edit, hear, load, import and export the performances of a LibraryStore,
 * beside a pane of set lists. The filter controls lead to Refresh, which turns them into one
 * LibraryQuery and hands the found ids to the row model; the current row then drives the detail
 * fields, the audition and loading. Sounding and loading are left to the OnAudition, OnAuditionEnd
 * and OnLoad callbacks, each tested before it is called, while Playing remembers whether a row
 * sounds. An import runs on a worker thread and reports through queued calls, the last of which,
 * ImportEnded, makes the window idle again.
 */
#include "LibraryWindow.h"

#include "BankFileFormat.h"
#include "SkinPalette.h"
#include "TPerfBank.h"
#include "ToolWindowStyle.h"
#include "ValueTables.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace sonvirelle {

namespace {

constexpr QSize WindowSize(960, 480);
constexpr int SetListWidth = 240;
constexpr int SourcesShown = 4;

// An export reports its errors in the window; the save dialog has already asked about an
// existing file.
class ExportPrompts : public BankPrompts {
public:
    // Keeps a reference, not a copy, so the function passed in must outlive this object;
    // ExportSelection passes the window's ShowMessage member.
    explicit ExportPrompts(const std::function<void(const QString&)>& show) : Show(show) {}
    void ShowBankError(const std::string& text) override { Show(QString::fromStdString(text)); }
    bool ConfirmOverwrite(const std::string&) override { return true; }

private:
    const std::function<void(const QString&)>& Show;
};

// Names the first SourcesShown places, each with how and on which local day it was seen, and
// counts the rest: six sources give four places and then "2 more". No sources give an empty
// string, without the "Seen in" prefix.
QString SourcesText(const std::vector<LibrarySource>& sources) {
    QStringList parts;
    for (std::size_t i = 0; i < sources.size() && i < SourcesShown; ++i) {
        const LibrarySource& source = sources[i];
        parts.append(QStringLiteral("%1 (%2 %3)")
                         .arg(ShortPlace(source.Place, source.Slot), SeenHowName(source.How),
                              QDateTime::fromSecsSinceEpoch(source.Seen)
                                  .toString(QStringLiteral("yyyy-MM-dd"))));
    }
    if (sources.size() > SourcesShown) {
        parts.append(QStringLiteral("%1 more").arg(sources.size() - SourcesShown));
    }
    return parts.isEmpty() ? QString()
                           : QStringLiteral("Seen in ") + parts.join(QStringLiteral(", "));
}

} // namespace

// The dialogs sit behind function members, which the button handlers look up at each click.
// BuildControls must come before Refresh, because Refresh reads the filter widgets and writes to
// the list and the count label.
LibraryWindow::LibraryWindow(LibraryStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), Store(store), Rows(this) {
    setWindowTitle(QStringLiteral("Library"));
    setObjectName(QStringLiteral("Library"));
    resize(WindowSize);
    QWidget& panel = ToolWindowStyle::ApplyLook(*this);
    ChooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Import a folder"));
    };
    ChooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export to a bank file"),
                                            QString(), QStringLiteral("Performance-bank (*.SPB)"));
    };
    ShowMessage = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Library"), text);
    };
    BuildControls(panel);
    Refresh();
}

// The worker's code captures `this`, so the window may not go away while the thread runs: the
// import is told to give up, and the destructor blocks until it has. The thread has no parent and
// ImportEnded will no longer run to dispose of it, so it is deleted here.
LibraryWindow::~LibraryWindow() {
    AbandonImport();
    if (Worker != nullptr) {
        Worker->wait();
        delete Worker;
    }
}

void LibraryWindow::BuildControls(QWidget& panel) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->setSpacing(6);

    auto* filters = new QWidget(this);
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(4);
    Search = new QLineEdit(filters);
    Search->setObjectName(QStringLiteral("LibrarySearch"));
    Search->setPlaceholderText(QStringLiteral("Search names, categories, tags, notes and files"));
    Search->setClearButtonEnabled(true);
    filterRow->addWidget(Search, 1);
    CategoryFilter = new QComboBox(filters);
    // The item data, not the position in the box, is what Refresh puts in the query; -1 stands for
    // any category there.
    CategoryFilter->addItem(QStringLiteral("All categories"), -1);
    const ValueTable& categories = Categories();
    // Entry 0 of the table is not offered, so performances of category 0 can be found only under
    // "All categories".
    for (std::size_t category = 1; category < categories.size(); ++category) {
        CategoryFilter->addItem(QString::fromStdString(categories[category]),
                                static_cast<int>(category));
    }
    filterRow->addWidget(CategoryFilter);
    FavouritesOnly =
        ToolWindowStyle::AddKey(*filters, QStringLiteral("\u2605 Only"),
                                QStringLiteral("Only the performances marked as favourites"));
    FavouritesOnly->setCheckable(true);
    SortOrder = new QComboBox(filters);
    SortOrder->addItem(QStringLiteral("By name"), static_cast<int>(LibrarySort::Name));
    SortOrder->addItem(QStringLiteral("By category"), static_cast<int>(LibrarySort::Category));
    SortOrder->addItem(QStringLiteral("Last seen first"), static_cast<int>(LibrarySort::LastSeen));
    filterRow->addWidget(SortOrder);
    layout->addWidget(filters);
    // Connected only after the boxes are filled: adding the first item to a combo box changes its
    // current index, which would call Refresh before the list and the count label exist.
    connect(Search, &QLineEdit::textChanged, this, &LibraryWindow::Refresh);
    connect(CategoryFilter, &QComboBox::currentIndexChanged, this, &LibraryWindow::Refresh);
    connect(FavouritesOnly, &QToolButton::toggled, this, &LibraryWindow::Refresh);
    connect(SortOrder, &QComboBox::currentIndexChanged, this, &LibraryWindow::Refresh);

    ListView = new QTableView(this);
    ListView->setObjectName(QStringLiteral("LibraryList"));
    // The view gets its selection model from setModel, so this must precede the connection to
    // selectionModel() below and BuildDetails, which asks for the current row.
    ListView->setModel(&Rows);
    ToolWindowStyle::PrepareList(*ListView);
    ListView->setDragEnabled(true);
    ListView->setDragDropMode(QAbstractItemView::DragOnly);
    QHeaderView* columns = ListView->horizontalHeader();
    columns->resizeSection(LibraryModel::ColumnFavourite, 22);
    columns->resizeSection(LibraryModel::ColumnCategory, 40);
    columns->resizeSection(LibraryModel::ColumnName, 110);
    columns->resizeSection(LibraryModel::ColumnPlace, 360);
    columns->setStretchLastSection(true);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(ListView);
    Sets = new SetListPane(Store, split);
    Sets->SelectedInLibrary = [this] { return SelectedIds(); };
    // Wrapped in a lambda instead of copied, so that the pane uses whatever ShowMessage holds at
    // the time of the call, even if it has been replaced since.
    Sets->ShowMessage = [this](const QString& text) { ShowMessage(text); };
    split->addWidget(Sets);
    // Only the library list has a stretch factor, so it takes the width gained when the window
    // grows. The split starts at 720 and 240 of the 960 pixels.
    split->setStretchFactor(0, 1);
    split->setSizes({WindowSize.width() - SetListWidth, SetListWidth});
    layout->addWidget(split, 1);
    // A click only selects; loading takes a double click or Enter (not `activated`, which some
    // desktops raise on a single click).
    connect(ListView, &QTableView::doubleClicked, this, &LibraryWindow::Load);
    ListView->installEventFilter(this);
    // Follows the current row, not the selection, so moving with the arrow keys also updates the
    // details. OnAudition is called again without OnAuditionEnd in between: the audition goes on,
    // only with another performance.
    connect(ListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        ShowCurrent();
        // While a row sounds, the next one chosen sounds instead.
        if (const LibraryEntry* entry = Current(); Auditioning() && entry && OnAudition) {
            OnAudition(*entry);
        }
    });

    layout->addWidget(BuildDetails());

    auto* bottom = new QWidget(this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(4);
    PlayButton = ToolWindowStyle::AddKey(
        *bottom, QStringLiteral("\u25b6 Play"),
        QStringLiteral("Hear the current performance on the instrument (Space); your edit comes "
                       "back when it stops"));
    connect(PlayButton, &QToolButton::clicked, this, [this] { ToggleAudition(); });
    ImportButton =
        ToolWindowStyle::AddKey(*bottom, QStringLiteral("Import folder..."),
                                QStringLiteral("Read every bank, performance, SysEx and MIDI file "
                                               "under a folder into the library"));
    ImportButton->setObjectName(QStringLiteral("ImportFolder"));
    connect(ImportButton, &QToolButton::clicked, this, [this] {
        const QString folder = ChooseFolder();
        // An empty name means that the dialog was cancelled.
        if (!folder.isEmpty()) {
            StartImport({folder});
        }
    });
    connect(
        ToolWindowStyle::AddKey(*bottom, QStringLiteral("Export..."),
                                QStringLiteral("Save the selected performances as a bank file")),
        &QToolButton::clicked, this, [this] {
            const QString file = ChooseExportFile();
            if (!file.isEmpty()) {
                ExportSelection(file);
            }
        });
    Progress = new QProgressBar(bottom);
    Progress->hide();
    // Shares its stretch with the count label; while the bar is hidden it takes no room and the
    // label has the whole width.
    bottomRow->addWidget(Progress, 1);
    CancelButton = ToolWindowStyle::AddKey(*bottom, QStringLiteral("Cancel"),
                                           QStringLiteral("Stop importing"));
    CancelButton->hide();
    connect(CancelButton, &QToolButton::clicked, this, &LibraryWindow::CancelImport);
    Count = new QLabel(bottom);
    Count->setObjectName(QStringLiteral("LibraryCount"));
    bottomRow->addWidget(Count, 1);
    layout->addWidget(bottom);
}

// Needs ListView with its model in place, since it ends by showing the current row.
QWidget* LibraryWindow::BuildDetails() {
    auto* details = new QWidget(this);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* fields = new QWidget(details);
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    FavouriteToggle = ToolWindowStyle::AddKey(
        *fields, QStringLiteral("\u2605"), QStringLiteral("Mark the performance as a favourite"));
    FavouriteToggle->setCheckable(true);
    TagsField = new QLineEdit(fields);
    TagsField->setPlaceholderText(QStringLiteral("Tags"));
    row->addWidget(TagsField, 1);
    NoteField = new QLineEdit(fields);
    NoteField->setPlaceholderText(QStringLiteral("Note"));
    row->addWidget(NoteField, 2);
    column->addWidget(fields);
    SourcesLabel = new QLabel(details);
    SourcesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(SourcesLabel);

    // Uses `clicked`, which setChecked does not raise, and the fields below use `editingFinished`,
    // which setText does not raise. ShowCurrent can therefore fill in the details without writing
    // them back to the store.
    connect(FavouriteToggle, &QToolButton::clicked, this, [this](bool on) {
        EditCurrent([this, on](qint64 id) { return Store.SetFavourite(id, on); });
    });
    connect(TagsField, &QLineEdit::editingFinished, this, [this] {
        EditCurrent([this](qint64 id) { return Store.SetTags(id, TagsField->text()); });
    });
    connect(NoteField, &QLineEdit::editingFinished, this, [this] {
        EditCurrent([this](qint64 id) { return Store.SetNote(id, NoteField->text()); });
    });
    ShowCurrent();
    return details;
}

// Points at the row held by the model, or is null when there is no current row. The pointer should
// not be kept across a change of the rows; EditCurrent copies the id out first for that reason.
const LibraryEntry* LibraryWindow::Current() const {
    const QModelIndex current = ListView->selectionModel()->currentIndex();
    return current.isValid() && current.row() < Rows.rowCount() ? &Rows.At(current.row()) : nullptr;
}

// With no current row the fields are emptied and disabled. The sources are read from the store
// each time, as a LibraryEntry carries only the last place.
void LibraryWindow::ShowCurrent() {
    const LibraryEntry* entry = Current();
    for (QWidget* field : {static_cast<QWidget*>(FavouriteToggle), static_cast<QWidget*>(TagsField),
                           static_cast<QWidget*>(NoteField)}) {
        field->setEnabled(entry != nullptr);
    }
    FavouriteToggle->setChecked(entry != nullptr && entry->Favourite);
    TagsField->setText(entry != nullptr ? entry->Tags : QString());
    NoteField->setText(entry != nullptr ? entry->Note : QString());
    SourcesLabel->setText(entry != nullptr ? SourcesText(Store.Sources(entry->Id)) : QString());
}

// Applies one change to the current performance and then reads the entry back, so that the row
// shows what the store holds. The search is not run again: a performance that loses its star under
// "Only" stays listed until the next Refresh. On failure the store's error is shown and the row is
// left alone.
void LibraryWindow::EditCurrent(const std::function<bool(qint64)>& change) {
    const LibraryEntry* entry = Current();
    if (entry == nullptr) {
        return;
    }
    const qint64 id = entry->Id;
    if (!change(id)) {
        ShowMessage(Store.Error());
        return;
    }
    if (const auto changed = Store.Entry(id)) {
        Rows.Replace(*changed);
    }
}

void LibraryWindow::Refresh() {
    LibraryQuery query;
    query.Text = Search->text();
    query.Category = CategoryFilter->currentData().toInt();
    query.FavouritesOnly = FavouritesOnly->isChecked();
    query.Sort = static_cast<LibrarySort>(SortOrder->currentData().toInt());
    query.Limit = ShownRows;
    // Only the ids are fetched here, in their final order; the model gets a function with which to
    // read the entries of those it needs.
    Rows.SetResults(Store.SearchIds(query),
                    [this](std::span<const qint64> ids) { return Store.Entries(ids); });
    // The new results may have changed or removed the current row, so the details are filled
    // again.
    ShowCurrent();
    const qint64 total = Store.Count();
    const int shown = Rows.FoundRows();
    if (!Store.IsOpen()) {
        Count->setText(QStringLiteral("The library cannot be used: ") + Store.Error());
    } else if (shown == ShownRows) {
        Count->setText(QStringLiteral("The first %1 found of %2 - type more to narrow the search")
                           .arg(shown)
                           .arg(total));
    } else {
        Count->setText(QStringLiteral("%1 found of %2").arg(shown).arg(total));
    }
}

// Does nothing while several rows are selected, since only one performance can be loaded.
void LibraryWindow::Load(const QModelIndex& index) {
    if (!index.isValid() || ListView->selectionModel()->selectedRows().size() > 1) {
        return;
    }
    // Must come before OnLoad: ending an audition calls OnAuditionEnd, which brings the user's
    // edit back, and doing that afterwards would act on top of the performance just loaded.
    SetAuditioning(false);
    if (OnLoad) {
        OnLoad(Rows.At(index.row()));
    }
}

bool LibraryWindow::Auditioning() const {
    return Playing;
}

// Stops when a row sounds, otherwise starts the current one. Without a current row `start` is
// false, so the button keeps its "Play" text and nothing is called.
void LibraryWindow::ToggleAudition() {
    const LibraryEntry* entry = Current();
    const bool start = !Auditioning() && entry != nullptr;
    SetAuditioning(start);
    if (start && OnAudition) {
        OnAudition(*entry);
    }
}

// Sets the state and the button's text; starting the sound is the caller's part. OnAuditionEnd is
// called only on the step from playing to not playing, so turning it off twice, as stopping and
// then hiding the window does, calls it once. Playing is already false when the callback runs.
void LibraryWindow::SetAuditioning(bool on) {
    const bool was = std::exchange(Playing, on);
    PlayButton->setText(on ? QStringLiteral("\u25a0 Stop") : QStringLiteral("\u25b6 Play"));
    if (was && !on && OnAuditionEnd) {
        OnAuditionEnd();
    }
}

// For when the audition has already ended elsewhere: resets the button and the flag without
// calling OnAuditionEnd, unlike SetAuditioning(false).
void LibraryWindow::AuditionStopped() {
    Playing = false;
    PlayButton->setText(QStringLiteral("\u25b6 Play"));
}

// Sees the list's keys before the list does. Returning true keeps a key from the view, and false
// lets the view handle it as usual.
bool LibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ListView || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys held with Ctrl, Shift, Alt and the like are left to the view. The keypad modifier is
    // let through because the Enter key of the number pad carries it.
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Space:
        ToggleAudition();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Load(ListView->currentIndex());
        return true;
    case Qt::Key_Insert:
        Sets->AddSelected();
        return true;
    case Qt::Key_Escape:
        if (Auditioning()) {
            SetAuditioning(false);
            return true;
        }
        // With nothing sounding, Escape keeps its usual meaning.
        return false;
    default:
        return false;
    }
}

void LibraryWindow::showEvent(QShowEvent* event) {
    // Another program (the command line) may have changed the set lists meanwhile.
    Sets->Refresh();
    Sets->Model().Reload();
    QWidget::showEvent(event);
}

// Sorted by row, because the selection comes in no promised order: rows 9, 2 and 5 give the ids of
// rows 2, 5 and 9, as the user sees them from top to bottom.
std::vector<qint64> LibraryWindow::SelectedIds() const {
    QModelIndexList selected = ListView->selectionModel()->selectedRows();
    std::ranges::sort(selected, {}, &QModelIndex::row);
    std::vector<qint64> ids;
    for (const QModelIndex& index : selected) {
        ids.push_back(Rows.At(index.row()).Id);
    }
    return ids;
}

// Closing or hiding the window ends the audition, since its Stop button is then out of reach.
void LibraryWindow::hideEvent(QHideEvent* event) {
    SetAuditioning(false);
    QWidget::hideEvent(event);
}

// Returns true once the worker is started, not when the import is done; ImportFinished tells that.
// False means that an import is already running or the library is not open, and nothing has
// changed.
bool LibraryWindow::StartImport(const QStringList& paths) {
    if (Worker != nullptr || !Store.IsOpen()) {
        return false;
    }
    Stop = std::make_shared<ImportStop>();
    const QString path = Store.Path();
    // The lambda holds its own share of the stop object, so it stays alive for the thread whatever
    // happens to the Stop member. The path is copied too, so that the worker need not touch the
    // window's store.
    Worker = QThread::create([this, path, paths, stop = Stop] {
        // A store belongs to the thread that made it, so the worker opens a second one on the same
        // file.
        LibraryStore store;
        ImportReport report;
        if (!store.Open(path)) {
            report.Error = store.Error();
        } else {
            report = ImportFiles(
                store, CollectPerformanceFiles(paths, stop->Token()),
                [this](const ImportProgress& progress) {
                    // Runs on the worker, where widgets may not be touched, so the progress is
                    // copied and queued to the window's thread.
                    QMetaObject::invokeMethod(
                        this, [this, progress] { ImportProgressed(progress); },
                        Qt::QueuedConnection);
                    return true;
                },
                stop.get());
        }
        // Queued to the same object as the progress calls and after them, so it arrives last and
        // no late progress overwrites the final count. It is also sent when the store could not be
        // opened; otherwise the window would stay busy.
        QMetaObject::invokeMethod(
            this, [this, report] { ImportEnded(report); }, Qt::QueuedConnection);
    });
    Progress->setValue(0);
    Progress->setMaximum(0); // busy until the files are counted
    Progress->show();
    CancelButton->show();
    ImportButton->setEnabled(false);
    Count->setText(QStringLiteral("Looking for files..."));
    Worker->start();
    return true;
}

// Only asks the worker to stop. The buttons and the bar change back in ImportEnded, when it has
// done so; without a running import Stop is null and nothing happens.
void LibraryWindow::CancelImport() {
    if (Stop) {
        Stop->Cancel();
    }
}

// Like CancelImport, but for when the window or program is going away: ImportEnded then skips the
// refresh and the messages.
void LibraryWindow::AbandonImport() {
    if (Stop) {
        Stop->Abandon();
    }
}

void LibraryWindow::ImportProgressed(const ImportProgress& progress) {
    // The first report gives the bar a real range and so ends its busy look.
    Progress->setMaximum(progress.FilesTotal);
    Progress->setValue(progress.FilesDone);
    Count->setText(QStringLiteral("%1 of %2 files, %3 new performances")
                       .arg(progress.FilesDone)
                       .arg(progress.FilesTotal)
                       .arg(progress.Added));
}

void LibraryWindow::ImportEnded(const ImportReport& report) {
    // Read before Stop is let go of below.
    const bool abandoned = Stop->Abandoned();
    // This call was queued from inside the thread's function, which may not have returned yet;
    // waiting makes sure that the thread has ended before it is deleted.
    Worker->wait();
    Worker->deleteLater();
    Worker = nullptr;
    Stop.reset();
    Progress->hide();
    CancelButton->hide();
    ImportButton->setEnabled(true);
    if (abandoned) {
        // The program is ending: a message box now would keep it from ending.
        emit ImportFinished();
        return;
    }
    // Must come before the text below: Refresh writes the count label, and that text is then
    // appended to the import's result, as in "Imported 12 files: 300 performances, 40 new. 250
    // found of 900".
    Refresh();
    Count->setText(
        QStringLiteral("%1 %2 files: %3 performances, %4 new. %5")
            .arg(report.Cancelled ? QStringLiteral("Stopped after") : QStringLiteral("Imported"))
            .arg(report.Progress.FilesDone)
            .arg(report.Progress.Performances)
            .arg(report.Progress.Added)
            .arg(Count->text()));
    QStringList problems;
    if (!report.Error.isEmpty()) {
        problems.append(report.Error);
    }
    // Keeps the message box to a readable size: with 13 broken files, ten are named and the last
    // line says "and 3 more".
    constexpr std::size_t Listed = 10;
    for (std::size_t i = 0; i < report.Broken.size() && i < Listed; ++i) {
        problems.append(
            QStringLiteral("%1: %2").arg(report.Broken[i].first, report.Broken[i].second));
    }
    if (report.Broken.size() > Listed) {
        problems.append(QStringLiteral("and %1 more").arg(report.Broken.size() - Listed));
    }
    // Sent before the message box, which holds up this function until the user closes it. Worker
    // is already null, so a listener may start the next import.
    emit ImportFinished();
    if (!problems.isEmpty()) {
        ShowMessage(QStringLiteral("Some files could not be read:\n") +
                    problems.join(QLatin1Char('\n')));
    }
}

// Writes the selected rows to a bank from slot 0 on, in list order: selected rows 2, 5 and 9 go to
// slots 0, 1 and 2. Errors met while saving reach the user through ExportPrompts.
bool LibraryWindow::ExportSelection(const QString& fileName) {
    QModelIndexList selected = ListView->selectionModel()->selectedRows();
    std::ranges::sort(selected, {}, &QModelIndex::row);
    if (selected.isEmpty()) {
        ShowMessage(QStringLiteral("Select the performances to export first."));
        return false;
    }
    // A bank holds BankSize performances, so of a larger selection the topmost rows are exported
    // and the rest left out. Sorting first is what makes these the topmost ones.
    if (selected.size() > BankSize) {
        selected.resize(BankSize);
    }
    ExportPrompts prompts(ShowMessage);
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    for (qsizetype slot = 0; slot < selected.size(); ++slot) {
        bank.CopyIn(static_cast<int>(slot), Rows.At(selected[slot].row()).Record);
    }
    return bank.SaveBankFile(fileName.toStdString(), false, 0);
}

} // namespace sonvirelle
