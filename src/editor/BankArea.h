#pragma once

#include "EditorArea.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <array>

class QKeyEvent;
class QMenu;
class QTreeWidget;

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TVurxBtn;
struct TPerfBankArray;

// The bank page: the two bank lists with selection, double-click and drag and drop, the active
// bank, bank and performance files, bank initialise, sending to and receiving from the
// instrument's user banks, and the performance page's INIT, LOAD, SAVE and UNDO.
class BankArea : public QObject, public EditorArea {
public:
    static constexpr const char* DragFormat = "application/x-sonvirelle-performance";

    explicit BankArea(AreaContext& editor);

    void Wire() override;

    // A file named when the program was started, opened as its LOAD button opens it: a bank file
    // into the active bank, a performance or SysEx file into the performance being edited. A
    // file that cannot be read is reported as there, and nothing changes.
    void OpenFile(const QString& path);

protected:
    // The lists' mouse presses, drag starts and drops.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The area's buttons, found once when the area is made: a name the layout lacks fails there.
    // Pairs are indexed by bank or user bank 1 and 2, or are the bank page's button and the
    // performance page's one.
    struct Controls {
        std::array<TVurxBtn*, 2> BankActive;
        TVurxBtn& BankFileLoad;
        TVurxBtn& BankFileSave;
        TVurxBtn& BankDataInit;
        std::array<TVurxBtn*, 2> SendUser;
        std::array<TVurxBtn*, 2> ReceiveUser;
        TVurxBtn& PerfEdit;
        TVurxBtn& PerfMove;
        std::array<TVurxBtn*, 2> PerfFileLoad;
        std::array<TVurxBtn*, 2> PerfFileSave;
        std::array<TVurxBtn*, 2> PerfDataInit;
        TVurxBtn& PerfUndo;
    };
    static Controls FindControls(const PageControls& pages);

    void BankListviewMouseDown(int bankNo);
    void BankListviewDblClick(int bankNo);
    void BankListviewStartDrag(int bankNo);
    void BankListviewDragDrop(int bankNo, int y);
    bool BankListviewKey(int bankNo, const QKeyEvent& key);
    void DropPerformance();
    void BtnBankActiveMouseUp(int bankNo);
    void BtnBEBankFileLoadMouseUp();
    void BtnBEBankFileSaveMouseUp();
    void BtnBEBankDataInitMouseUp();
    void BtnBEBankSendUsrMouseUp(int userBank);
    void BtnBEBankRecvUsrMouseUp(int userBank);
    void BtnBEPerfPerfEditMouseUp();
    void BtnBEPerfFileLoadMouseUp();
    void LoadBankFile(const QString& file);
    void LoadPerformanceFile(const QString& file);
    void BtnBEPerfFileSaveMouseUp();
    void BtnBEPerfDataInitMouseUp();
    void BtnPerfUndoMouseUp();
    // The bank page's items of the context menu: transfers of the selected slots, resuming a
    // receive that stopped, restoring a backup.
    void FillContextMenu(QMenu& menu);
    void RestoreFromBackup(int userBank);

    void WireButtons();
    void WireList(int bankNo);
    // Makes slot index of the active bank the one being edited, after putting back the layer
    // switches of the one being left.
    void EditPerformance(int index);
    void RestoreLayerSwitches();
    void Reload(int index);
    int ListBank(const QObject* viewport) const;
    bool BankPageShown() const;

    AreaContext& Editor;
    const Controls Buttons;
    int DragSrcBank = 0;
    int DragSrcPerf = 0;
    int DropBank = 0;
    int DropPerf = 0;
    QPoint PressPoint;
};

} // namespace sonvirelle
