#pragma once

// The editor window: the one borderless window with the performance page, the bank page and the
// preferences panel. It makes the editing layer (the model, the instrument link, the history, the
// transfers, the session and the library recorder) for the program's whole run and shows what
// they announce: the two-line status with its one-second time-out, results, the title's mark,
// the on-screen keyboard. The handlers of the editing controls live in the page areas
// (EditorArea) the window wires in, each given the AreaContext, not the window.

#include "AreaContext.h"
#include "BankLists.h"
#include "Controls.h"
#include "EditHistory.h"
#include "EditorArea.h"
#include "EditorLibrary.h"
#include "EditorModel.h"
#include "EditorPrompts.h"
#include "EditorView.h"
#include "InstrumentLink.h"
#include "MidiBackend.h"
#include "PageBackground.h"
#include "PageContextMenu.h"
#include "PageControls.h"
#include "PagePanels.h"
#include "Preferences.h"
#include "PreferencesDisplay.h"
#include "Skin.h"
#include "StatusDisplay.h"

#include <QDesktopServices>
#include <QFont>
#include <QKeySequence>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonvirelle {

class ControllerCommands;
class EditSteps;
class LibraryRecorder;
class MidiMonitorWindow;
class OnScreenKeyboard;
class SessionKeeper;
class TSystemSetup;
class TVurxMidiPort;
class UserBankTransfers;
class WirePacer;

// What the window takes from the program around it.
struct EditorEnvironment {
    // The MIDI backends of the port; the operating system's MIDI and the built-in emulator
    // when not set.
    std::function<std::vector<std::unique_ptr<MidiBackend>>()> MakeBackends;
    EditorPrompts* Prompts = nullptr; // message boxes when not set
    QString CatalogueFile;            // "Patches.dat"
    QString HelpFile;                 // "Readme.html", the manual HELP opens
    QString ProgramDir;               // where the file dialogs start
    // Whether the window may look for the instrument among the MIDI devices (the program's
    // window does, with the preference on; a test's window only when it asks).
    bool SearchForInstrument = false;
    // Where the session is kept and where files saved over and user banks sent over are copied
    // first; none when empty.
    QString SessionFolder;
    QString BackupFolder;
    // The performance library's database; none when empty.
    QString LibraryFile;
};

class TMainWindow : public QWidget, public EditorView {
    Q_OBJECT
public:
    static constexpr int StatusTimeoutMs = StatusDisplay::TimeoutMs;
    static constexpr int StartupPauseMs = InstrumentLink::StartupPauseMs;
    static constexpr int BeforePortFreedMs = 200;
    // The program's name. The window's title is the active bank's file name, starred while the
    // bank differs from it, then this name.
    static inline const QString Title = QStringLiteral("Sonvirelle");

    // Makes the editing layer and the pages and sends the start-up performance; the rest of the
    // start-up exchange follows the protocol's pause once the window shows, then OnCreated is
    // raised.
    explicit TMainWindow(EditorEnvironment environment, QWidget* parent = nullptr);
    ~TMainWindow() override;

    std::function<void()> OnCreated;
    bool Created() const override { return CreationDone; }
    // From EXIT until the window is gone; false again once a close is taken back (the session
    // could not be written and the user kept the window).
    bool IsClosing() const { return Closing; }

    // EditorView
    AreaContext& Context() override { return *Areas.Context; }
    void AddArea(std::unique_ptr<EditorArea> area) override;
    void AddCommand(const QString& text, const QKeySequence& keys,
                    const std::function<void()>& action) override;
    PageContextMenu& ContextMenu() override { return PageMenu; }
    void ShowStatus(const QString& line1, const QString& line2) override;
    void SetPerformanceLine(int line, const QString& text) override;
    int PopupChoice(const QStringList& items, int current, int maxLines) override;
    void SelectPerformance(int index) override;
    void ShowPerformance() override;
    void ShowLayerControls() override;
    void ShowMixControls() override;
    void ReloadActLayer() override;
    void ReshowPerformance() override;
    void StartUserBankReceive(int userBank, std::vector<int> slotNumbers) override;
    bool ReceivingUserBank() const override;
    bool InputEnabled() const override { return isEnabled(); }
    void SetInputEnabled(bool enabled) override { setEnabled(enabled); }
    QWidget& Widget() override { return *this; }

    // A result the musician must see or act on ("No instrument found", a device gone): it stays
    // on the performance display, and on the port display while the preferences panel lies over
    // that, until the next press, key or wheel on the window; passing status lines do not cover
    // it, a later result replaces it.
    void ShowResult(const QString& line1, const QString& line2);
    bool ResultShown() const { return Status->ResultShown(); }
    bool StatusShown() const { return Status->StatusShown(); }
    void StartUserBankReceive(int userBank);
    void ShowCommonControls();
    // Stores and sends the layer switches the on/off buttons last set.
    void RestoreLayerSwitches();

    // The editing layer and the controls, for the program's start and the tests.
    EditorModel& Model() { return *Editing.Model; }
    InstrumentLink& Link() { return *Editing.Link; }
    EditorState& State() { return Model().State(); }
    VoiceLists& Voices() { return Model().Voices(); }
    Preferences& Prefs() { return Settings; }
    PageControls& Controls() { return Pages; }
    TVurxMidiPort& Port() { return Link().Port(); }
    TSystemSetup& SystemSetup() { return Link().SystemSetup(); }
    EditorPrompts& UserPrompts() { return *Prompts; }
    UserBankTransfers& Transfers() { return *Editing.Transfers; }
    EditHistory& Steps() { return *Areas.History; }
    EditorLibrary& Library() { return *Areas.Library; }
    BankListViews& Lists() { return *Areas.Lists; }
    ControllerCommands& Controllers() { return *Areas.Controllers; }

    void FindInstrument() { Link().FindInstrument(); }
    bool FindingInstrument() const { return Editing.Link->FindingInstrument(); }
    // Opens the MIDI monitor (Ctrl+M); it records from its first opening on, also while hidden.
    void ShowMidiMonitor();
    MidiMonitorWindow* MidiMonitor() { return Monitor; }

    // Opens a document in the desktop's program for it (the manual, from HELP); false when no
    // program took it. Tests replace it.
    std::function<bool(const QUrl&)> OpenDocument = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };

    // The window's zoom in percent. A zoom the screen cannot hold is reduced to the largest that
    // it can, with a status message. `announce`: the musician asked for it, so the zoom is shown
    // in the status display and stored in the preferences at once.
    int ZoomPercent() const { return ShownZoom; }
    void SetZoomPercent(int percent, bool announce = false);

    // Puts the instrument's controller assignments and scene source on the preferences panel.
    void OnSettingsReceived();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Hands the window to the window system to follow the mouse; false where it cannot.
    virtual bool StartWindowMove();

private:
    // The editing layer, made before the pages and freed after them.
    struct EditingLayer {
        std::unique_ptr<InstrumentLink> Link;
        std::unique_ptr<EditorModel> Model;
        std::unique_ptr<EditSteps> Steps;
        std::unique_ptr<LibraryRecorder> Recorder;
        std::unique_ptr<UserBankTransfers> Transfers;
        std::unique_ptr<SessionKeeper> Session;
        std::unique_ptr<WirePacer> Pacer;
    };
    // What the areas are given, and the areas.
    struct AreaParts {
        std::unique_ptr<BankListViews> Lists;
        std::unique_ptr<AreaContext> Context;
        EditHistory* History = nullptr;
        std::unique_ptr<EditorLibrary> Library;
        std::unique_ptr<OnScreenKeyboard> Keyboard;
        std::unique_ptr<ControllerCommands> Controllers;
        std::vector<std::unique_ptr<EditorArea>> All;
    };

    void CreateEditingLayer();
    void FollowEditingLayer();
    void FollowLink();
    void CreatePages();
    void CreateAreaParts();
    void ShowMidiDevices();
    void FinishCreate();
    void FormShow();
    void FreeOwnedObjects();

    void DeviceChanged(bool input, bool present, const QString& device);
    void ShowLostDevices();
    void BtnPageBankMouseUp();
    void BtnPagePerfMouseUp();
    void ImageBGMouseDown(Qt::MouseButton button);
    void BtnGlobalHelpMouseUp();
    void BtnGlobalAboutMouseUp();
    void BtnGlobalExitMouseUp();
    void WireWindowControls();
    void WireCommands();
    void RefreshPageArt();
    // Ctrl+Plus (or Ctrl+=), Ctrl+Minus, Ctrl+0 and the page menu's zoom section.
    void WireZoom();
    void PlacePages();
    void LayOutAtZoom();
    void AddHistoryMenu();
    void StartSession();
    void KeepReplacedFile(const std::string& fileName);
    void RefreshTitle();

    EditorEnvironment Environment;
    MessageBoxPrompts BoxPrompts;
    EditorPrompts* Prompts;
    Preferences Settings;
    EditingLayer Editing;
    Skin Artwork;
    PagePanels Panels;
    PageControls Pages;
    PageContextMenu PageMenu;
    PreferencesDisplay PrefsShown{Pages, Settings};
    std::unique_ptr<StatusDisplay> Status;
    TVurxPopup VurxPopup;
    AreaParts Areas;
    MidiMonitorWindow* Monitor = nullptr; // a window of its own, made on first use
    bool SessionRestored = false;

    int ShownZoom = 100;
    QFont PlainFont; // the program's font at 100 %, for dialogs and menus at other zooms

    bool LostShown = false;
    bool PopupOpen = false;

    bool CreationDone = false;
    bool ShowPending = false;
    bool ShownOnce = false;
    bool Closing = false;
    bool Freed = false;
};

} // namespace sonvirelle
