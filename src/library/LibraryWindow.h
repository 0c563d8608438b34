#pragma once

#include "LibraryImport.h"
#include "LibraryModel.h"
#include "LibraryStore.h"

#include <QWidget>

#include <atomic>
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
// sort; a click on a row plays it (OnPlay), rows drag onto the bank lists; tags, favourite and
// note of the current row are edited below the list; a folder is imported on a worker thread
// with progress and cancel; the selected rows are exported as a bank file.
class LibraryWindow : public QWidget {
    Q_OBJECT
public:
    // At most this many rows are found; the count says when there are more.
    static constexpr int ShownRows = 2000;

    // The store is the window's owner's and outlives it; an import opens a store of its own on
    // the same file.
    explicit LibraryWindow(LibraryStore& store, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // A row clicked or entered.
    std::function<void(const LibraryEntry&)> OnPlay;
    // The folder to import and the bank file to export to; a dialog unless replaced, empty
    // when cancelled.
    std::function<QString()> ChooseFolder;
    std::function<QString()> ChooseExportFile;
    // Says what went wrong or what an import could not read. A message box unless replaced.
    std::function<void(const QString& text)> ShowMessage;

    // Lists what the search field, the filters and the sort choose.
    void Refresh();
    // Imports files and folders on a worker thread; false while an import runs.
    bool StartImport(const QStringList& paths);
    void CancelImport();
    bool Importing() const { return Worker != nullptr; }
    // The selected rows (the first 128) as a bank file; false, with the reason shown, when
    // nothing was written.
    bool ExportSelection(const QString& fileName);

    LibraryModel& Model() { return Rows; }
    QTableView& List() { return *ListView; }
    QLineEdit& SearchField() { return *Search; }
    QLabel& CountLabel() { return *Count; }

signals:
    void ImportFinished();

private:
    // The window's controls, on the tool-window panel.
    void BuildControls(QWidget& panel);
    QWidget* BuildDetails();
    void ShowCurrent();
    void EditCurrent(const std::function<bool(qint64)>& change);
    void Play(const QModelIndex& index);
    void ImportProgressed(const ImportProgress& progress);
    void ImportEnded(const ImportReport& report);
    const LibraryEntry* Current() const;

    LibraryStore& Store;
    LibraryModel Rows;
    QThread* Worker = nullptr;
    std::shared_ptr<std::atomic<bool>> CancelFlag;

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
    QProgressBar* Progress = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* ImportButton = nullptr;
};

} // namespace sonvirelle
