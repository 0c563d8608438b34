#pragma once

// The editor window: the one borderless window with the performance page, the bank page and the
// preferences panel. It owns the MIDI port, both banks, the system setup and the voice lists for
// the program's whole run, shows the two-line status with its one-second time-out, routes incoming
// MIDI, sequences a user-bank receive, plays the on-screen keyboard and switches pages. The
// handlers of the editing controls live in the page areas (EditorArea) the window wires in.

#include "BankWorkspace.h"
#include "Controls.h"
#include "EditHistory.h"
#include "EditorArea.h"
#include "EditorLibrary.h"
#include "EditorPrompts.h"
#include "EditorState.h"
#include "InstrumentFinder.h"
#include "MidiBackend.h"
#include "PageBackground.h"
#include "PageContextMenu.h"
#include "PageControls.h"
#include "Preferences.h"
#include "SessionKeeper.h"
#include "Skin.h"
#include "TMidiMsg.h"

#include <QDesktopServices>
#include <QElapsedTimer>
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

class MidiMonitorWindow;
class TPerfBank;
class TSystemSetup;
class TVurxMidiPort;
class UserBankTransfers;
struct TransferResult;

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
    // Where the session is kept and where files saved over are copied first; none when empty.
    QString SessionFolder;
    QString BackupFolder;
    // The performance library's database; none when empty.
    QString LibraryFile;
};

class TMainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int StatusTimeoutMs = 1000;
    static constexpr int StartupPauseMs = 300;
    static constexpr int AfterBankReceiveMs = 500;
    static constexpr int BeforePortFreedMs = 200;
    // How long a performance that must go to an instrument back on its port waits for a bank
    // transfer to end before it looks again.
    static constexpr int ResendRetryMs = 500;
    // How often the window looks whether the banks changed: marks and the session follow
    // within this time of a change.
    static constexpr int ChangePollMs = 500;
    // The program's name. The window's title is the active bank's file name, starred while the
    // bank differs from it, then this name.
    static inline const QString Title = QStringLiteral("Sonvirelle");

    // FormCreate up to the first performance sent; the rest follows the protocol's pause, then
    // OnCreated is raised.
    explicit TMainWindow(EditorEnvironment environment, QWidget* parent = nullptr);
    ~TMainWindow() override;

    std::function<void()> OnCreated;
    bool Created() const { return CreationDone; }

    // Adds a page area and wires its handlers.
    void AddArea(std::unique_ptr<EditorArea> area);
    // A command beyond the faceplate: a shortcut of the window and an item of the page menu.
    void AddCommand(const QString& text, const QKeySequence& keys,
                    const std::function<void()>& action);

    void ShowStatus(const QString& line1, const QString& line2);
    // A result the musician must see or act on ("No instrument found", a device gone): it stays
    // on the performance display, and on the port display while the preferences panel lies over
    // that, until the next press, key or wheel on the window; passing status lines do not cover
    // it, a later result replaces it.
    void ShowResult(const QString& line1, const QString& line2);
    bool ResultShown() const { return ResultOn; }
    // Writes line 1 or 2 of the performance display, or while a status shows, the line it
    // gives back when it ends.
    void SetPerformanceLine(int line, const QString& text);
    int PopupChoice(const QStringList& items, int current, int maxLines);

    // Receives synthesizer user bank 1 or 2 (or some of its slots) into the active bank,
    // performance by performance; the window stays disabled until "Ready" or a time-out.
    void StartUserBankReceive(int userBank);
    void StartUserBankReceive(int userBank, std::vector<int> slotNumbers);
    // The one place where a receive into the active bank ends, whatever the outcome: the
    // result names the slots that were received.
    void UserBankReceiveEnded(const TransferResult& result);

    // Makes performance index of the active bank the one being edited, sends it and takes the
    // undo copy; ShowPerformance then shows it on the controls, sending nothing.
    void SelectPerformance(int index);
    void ShowPerformance();
    void ShowLayerControls();
    void ShowMixControls();
    void ShowCommonControls();
    // Stores and sends the layer switches the on/off buttons last set, so that no layer stays
    // muted in the performance about to be left.
    void RestoreLayerSwitches();
    // Re-reads the edit layer's caches after its block was replaced and shows it.
    void ReloadActLayer();
    // The performance being edited changed under the controls (an undo): re-read every layer's
    // caches and show it, keeping the edit layer and sending nothing.
    void ReshowPerformance();

    EditorState& State() { return Editor; }
    const VoiceLists& Voices() const { return VoiceNames; }
    VoiceLists& Voices() { return VoiceNames; }
    Preferences& Prefs() { return Settings; }
    PageControls& Controls() { return Pages; }
    TVurxMidiPort& Port() { return *MidiPort; }
    TSystemSetup& SystemSetup() { return *Setup; }
    EditorPrompts& UserPrompts() { return *Prompts; }
    UserBankTransfers& Transfers() { return *BankTransfers; }
    PageContextMenu& ContextMenu() { return PageMenu; }

    // Looks for the instrument on every MIDI device; a pair that answers is stored as the
    // preferences page would and gets the start-up exchange. The preferences page's FIND.
    void FindInstrument();
    bool FindingInstrument() const;

    // Opens the MIDI monitor (Ctrl+M); it records from its first opening on, also while hidden.
    void ShowMidiMonitor();
    MidiMonitorWindow* MidiMonitor() { return Monitor; }
    EditHistory& Steps() { return *EditSteps; }
    // The performance library: what the editor sees is recorded there; Ctrl+L opens its window.
    EditorLibrary& Library() { return *Books; }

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
    void OnSettingsReceived(TSystemSetup& sender);
    bool StatusShown() const { return StatusOn; }
    bool ReceivingUserBank() const { return UserBankReceiving; }

protected:
    // The next action after a result.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Hands the window to the window system to follow the mouse; false where it cannot.
    virtual bool StartWindowMove();

private:
    void CreatePages();
    void ReadVoiceCatalogue();
    void CreateMidi();
    void ShowMidiDevices();
    void RequestSettingsAfterStartupPause();
    void RequestSettings();
    void CreateBank(int bankNo, const char* listName, const char* labelName);
    void FinishCreate();
    void FormShow();
    void FreeOwnedObjects();
    // The voice bank, voice and layer switch of a layer of the performance being edited.
    void ReadLayerCaches(int layer);

    void StatusTimeOut();
    void ClearResult();
    // "MIDI-OUT gone" while a device of the instrument is away, else empty: the performance
    // display's second line says it until the device is back.
    QString LostDeviceLine() const;
    void ShowLostDevices();
    void MidiDeviceChange(bool input, bool present);
    bool StoredDevicesAbsent() const;
    void InstrumentSearchDone(const std::optional<FoundInstrument>& found);
    void RequestSettingsAfterSearch();
    void ResendAfterReconnect();
    void MidiReceive(TVurxMidiPort& sender, const TMidiMsg& message);
    void ShowPreferences();
    int OctaveShift() const;

    void KeyboardKeyClick(TVurxKeybd& sender, int key, int velocity);
    void SwitchOctaveChange(TVurxSlider& sender);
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
    // Closes a finished gesture's step and shows which banks differ from their files.
    void FollowChanges();
    void RefreshMarks();

    EditorEnvironment Environment;
    MessageBoxPrompts BoxPrompts;
    EditorPrompts* Prompts;
    Skin Artwork;
    PageBackground* ImageBG;
    PageBackground* PanelBankEdit;
    PageBackground* PanelPrefs;
    PageControls Pages;
    PageContextMenu PageMenu;
    TVurxLCD* LCDPerformance = nullptr;
    TVurxPopup VurxPopup;

    EditorState Editor;
    VoiceLists VoiceNames;
    Preferences Settings;
    BankWorkspace Workspace;
    std::unique_ptr<TVurxMidiPort> MidiPort;
    std::unique_ptr<TSystemSetup> Setup;
    std::unique_ptr<UserBankTransfers> BankTransfers;
    std::vector<std::unique_ptr<EditorArea>> Areas;
    MidiMonitorWindow* Monitor = nullptr; // a window of its own, made on first use
    std::unique_ptr<InstrumentFinder> Finder;
    bool SettingsRequestDue = false; // the found instrument's start-up exchange has yet to ask
    EditHistory* EditSteps = nullptr;
    std::unique_ptr<SessionKeeper> Session;
    std::unique_ptr<EditorLibrary> Books;
    bool SessionRestored = false;

    int ShownZoom = 100;
    QFont PlainFont; // the program's font at 100 %, for dialogs and menus at other zooms

    QTimer StatusTimer;
    QTimer ChangePoll;
    bool StatusOn = false;
    bool ResultOn = false;
    QString ResultLine1;
    bool LostShown = false;
    QString SavedLine1;
    QString SavedLine2;
    bool PopupOpen = false;
    bool UserBankReceiving = false;
    bool SysExToSetup = false;
    // The start-up pause runs from when the first performance went out: at creation, or once
    // devices opened in the background have sent it. The settings request waits for both.
    bool SettingsRequestWaiting = false;
    bool StartupExchangeHeld = false; // the window waits, disabled, for the settings request
    QElapsedTimer SincePerformanceSent;

    bool CreationDone = false;
    bool ShowPending = false;
    bool ShownOnce = false;
    bool Closing = false;
    bool Freed = false;
};

} // namespace sonvirelle
