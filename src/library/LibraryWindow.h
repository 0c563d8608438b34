#pragma once

#include "LibraryImport.h"
#include "LibraryModel.h"
#include "LibraryStore.h"
#include "SetListPane.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class QThread;
class QToolButton;

namespace sonvirelle {

// The library window: search as you type over the library, filter by category and favourites,
// sort; a click selects (shift and ctrl for several, to export or drag onto the bank lists);
// Space or Play lets the current row be heard (OnAudition, following the current row until it
// stops: OnAuditionEnd); Enter or a double click loads it (OnLoad). Tags, favourite and note of
// the current row are edited below the list; a folder is imported on a worker thread with
// progress and cancel; the selected rows are exported as a bank file. Beside the list, the set
// lists: rows dragged there (or added with Insert) join the one shown.
class LibraryWindow : public QWidget {
    Q_OBJECT
public:
    // At most this many rows are found; the count says when there are more.
    static constexpr int ShownRows = 2000;

    // The store is the window's owner's and outlives it; an import opens a store of its own on
    // the same file.
    explicit LibraryWindow(LibraryStore& store, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // The current row, to be loaded into the performance being edited: Enter or a double click,
    // never while several rows are selected.
    std::function<void(const LibraryEntry&)> OnLoad;
    // The current row, to be heard: Space or Play, and each row that becomes current while it
    // sounds; OnAuditionEnd when it stops (Space, Play, Escape, hiding the window, a load).
    std::function<void(const LibraryEntry&)> OnAudition;
    std::function<void()> OnAuditionEnd;
    // The folder to import and the bank file to export to; a dialog unless replaced, empty
    // when cancelled.
    std::function<QString()> ChooseFolder;
    std::function<QString()> ChooseExportFile;
    // Says what went wrong or what an import could not read. A message box unless replaced.
    std::function<void(const QString& text)> ShowMessage;

    // Lists what the search field, the filters and the sort choose.
    void Refresh();
    // Starts or stops hearing the current row, as Space does.
    void ToggleAudition();
    bool Auditioning() const;
    // Shows the audition as stopped by someone else, raising nothing.
    void AuditionStopped();
    // Imports files and folders on a worker thread; false while an import runs.
    bool StartImport(const QStringList& paths);
    // Ends the import within milliseconds, keeping what it read.
    void CancelImport();
    // Ends the import within milliseconds and writes nothing more, for a program that is
    // ending; destroying the window does the same and waits for it.
    void AbandonImport();
    bool Importing() const { return Worker != nullptr; }
    // The selected rows (the first 128) as a bank file; false, with the reason shown, when
    // nothing was written.
    bool ExportSelection(const QString& fileName);

    LibraryModel& Model() { return Rows; }
    QTableView& List() { return *ListView; }
    QLineEdit& SearchField() { return *Search; }
    QLabel& CountLabel() { return *Count; }
    QToolButton& PlayKey() { return *PlayButton; }
    SetListPane& SetLists() { return *Sets; }

signals:
    void ImportFinished();

protected:
    // Space, Enter and Escape on the list.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's controls, on the tool-window panel.
    void BuildControls(QWidget& panel);
    QWidget* BuildDetails();
    void ShowCurrent();
    void EditCurrent(const std::function<bool(qint64)>& change);
    void Load(const QModelIndex& index);
    void SetAuditioning(bool on);
    void ImportProgressed(const ImportProgress& progress);
    void ImportEnded(const ImportReport& report);
    const LibraryEntry* Current() const;
    std::vector<qint64> SelectedIds() const;

    LibraryStore& Store;
    LibraryModel Rows;
    QThread* Worker = nullptr;
    std::shared_ptr<ImportStop> Stop; // of the import under way

    QLineEdit* Search = nullptr;
    QComboBox* CategoryFilter = nullptr;
    QToolButton* FavouritesOnly = nullptr;
    QComboBox* SortOrder = nullptr;
    QTableView* ListView = nullptr;
    QLineEdit* TagsField = nullptr;
    QLineEdit* NoteField = nullptr;
    QToolButton* FavouriteToggle = nullptr;
    QLabel* SourcesLabel = nullptr;
    QLabel* Count = nullptr;
    SetListPane* Sets = nullptr;
    QProgressBar* Progress = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* ImportButton = nullptr;
    QToolButton* PlayButton = nullptr;
    bool Playing = false;
};

} // namespace sonvirelle
