/*
 * Builds the editor window and ties its layers together: the link and model come first, then the
 * pages, then the areas, and the session is restored before the first send. FinishCreate and
 * showEvent agree through CreationDone and ShowPending on which of them runs FormShow. Model state
 * reaches the controls through ShowPerformance and its three parts. Closing takes two passes of
 * closeEvent, and Freed tells late callbacks that the port is gone. Input is held back by
 * disabling the window, which the transfers, the link, the status display and closing share.
 */
#include "TMainWindow.h"

#include "CommonArea.h"
#include "ControlAccess.h"
#include "ControllerCommands.h"
#include "DataFiles.h"
#include "DefaultMidiBackends.h"
#include "EditSteps.h"
#include "EditorStage.h"
#include "FileBackups.h"
#include "FormStartValues.h"
#include "LibraryRecorder.h"
#include "MidiMonitorWindow.h"
#include "OnScreenKeyboard.h"
#include "PageZoom.h"
#include "PerformanceComparison.h"
#include "SessionKeeper.h"
#include "SkinPalette.h"
#include "TAboutWindow.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "UserBankTransfers.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"
#include "WirePacer.h"
#include "ZoomCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace sonvirelle {

namespace {

// The window at 100 %. PlacePages scales it, and SetZoomPercent uses it to find the largest zoom
// the screen has room for; at 200 % it takes 1442 by 1200.
constexpr QSize ClientSize(721, 600);

} // namespace

// The initialisers read the member Environment, since the parameter has been moved from by then.
// Prompts points either to the caller's object, which must outlive the window, or to the window's
// own BoxPrompts. The order in the body matters too: the signal handlers use the status display,
// which CreatePages makes, so they are connected only after it.
TMainWindow::TMainWindow(EditorEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), Environment(std::move(environment)),
      BoxPrompts(this), Prompts(Environment.Prompts != nullptr ? Environment.Prompts : &BoxPrompts),
      Settings(LoadPreferences()), Panels(*this), Pages(Artwork) {
    setWindowTitle(QStringLiteral("Unnamed - ") + Title);
    // The MIDI devices first: over JACK they open on a thread of their own while the pages are
    // built, and what is sent before they are open waits for them.
    CreateEditingLayer();
    CreatePages();
    PrefsShown.ShowPreferences();
    ShowMidiDevices();
    CreateAreaParts();
    FollowEditingLayer();
    FollowLink();
    StartSession();

    // Comes after StartSession so that a restored performance is what goes out first.
    Editing.Link->SendStartup();
    State().ActiveBank().CopyOut(State().ActPerf, State().UndoPerf);
    // The instrument needs a moment to take the performance before the next request; the window
    // shows meanwhile, disabled until the request has gone.
    QTimer::singleShot(0, this, [this] { FinishCreate(); });
}

// Each object here takes references to those made before it, so the order cannot be changed
// freely. Link and model need each other: the model is built on the link's port, and Attach then
// gives the model to the link.
void TMainWindow::CreateEditingLayer() {
    Editing.Link = std::make_unique<InstrumentLink>(
        Environment.MakeBackends ? Environment.MakeBackends() : DefaultMidiBackends(), Prompts,
        Settings, Environment.SearchForInstrument);
    Editing.Model = std::make_unique<EditorModel>(&Editing.Link->Port(), Prompts);
    Editing.Link->Attach(*Editing.Model);
    Editing.Model->ReadVoiceCatalogue(Environment.CatalogueFile);
    State().LastDir = Environment.ProgramDir;
    Editing.Steps = std::make_unique<EditSteps>(*Editing.Model);
    Editing.Pacer = std::make_unique<WirePacer>(*Editing.Model);
    Editing.Recorder = std::make_unique<LibraryRecorder>(*Prompts, Environment.LibraryFile);
    Editing.Transfers =
        std::make_unique<UserBankTransfers>(*Editing.Model, *Editing.Link, *Editing.Steps, *Prompts,
                                            Settings, *Editing.Recorder, Environment.BackupFolder);
    // The link asks here whether a received message belongs to a running bank transfer before
    // dealing with it itself.
    Editing.Link->TransferTakes = [this](int length) {
        return Editing.Transfers->HandleSysEx(length);
    };
    // The link counts the window as busy until it has been shown once, while a user bank is being
    // received, and whenever the window is disabled.
    Editing.Link->Busy = [this] { return !ShownOnce || ReceivingUserBank() || !isEnabled(); };
}

void TMainWindow::CreateAreaParts() {
    auto& list1 = Pages.Get<QTreeWidget>("Bank1Listview");
    auto& list2 = Pages.Get<QTreeWidget>("Bank2Listview");
    BankLists::PrepareBankList(list1);
    BankLists::PrepareBankList(list2);
    Areas.Lists = std::make_unique<BankListViews>(
        Model(), BankListViews::View{&list1, &Pages.Get<TVurxLabel>("Bank1NameLabel")},
        BankListViews::View{&list2, &Pages.Get<TVurxLabel>("Bank2NameLabel")});
    // The context is filled in steps because some of its parts need it, or are made after it:
    // EditorLibrary takes the context and is then entered in it. AddPlayingLive comes after the
    // last of these pointers has been set, so the areas it creates find them in place.
    Areas.Context.reset(
        new AreaContext{Model(), Link(), *Prompts, Pages, *Areas.Lists, Settings, *this});
    Areas.History = new EditHistory(*Editing.Steps, *this);
    Areas.Context->HistoryItem = Areas.History;
    Areas.Context->TransfersItem = Editing.Transfers.get();
    Areas.Library = std::make_unique<EditorLibrary>(*Areas.Context, *Editing.Recorder);
    Areas.Context->LibraryItem = Areas.Library.get();
    Areas.Keyboard = std::make_unique<OnScreenKeyboard>(Pages, Link());
    Areas.Context->PacerItem = Editing.Pacer.get();
    Areas.Context->KeyboardItem = Areas.Keyboard.get();
    Areas.Controllers = AddPlayingLive(*Areas.Context, *Editing.Steps, this);
    Editing.Steps->Restart();
    AddHistoryMenu();
}

// The window shows what the editing layer announces.
void TMainWindow::FollowEditingLayer() {
    connect(Editing.Model.get(), &EditorModel::Status, this, &TMainWindow::ShowStatus);
    EditorModel* model = Editing.Model.get();
    connect(model, &EditorModel::MarksChanged, this, &TMainWindow::RefreshTitle);
    connect(model, &EditorModel::PerformanceSelected, this, &TMainWindow::RefreshTitle);
    // Without a backup folder the hook stays unset, and files are overwritten with no copy kept.
    if (!Environment.BackupFolder.isEmpty()) {
        Model().OnBeforeOverwrite = [this](const std::string& file) { KeepReplacedFile(file); };
    }
    connect(Editing.Steps.get(), &EditSteps::EditedReplaced, this, [this] { ShowPerformance(); });
    UserBankTransfers& transfers = *Editing.Transfers;
    connect(&transfers, &UserBankTransfers::Status, this, &TMainWindow::ShowStatus);
    connect(&transfers, &UserBankTransfers::Busy, this, [this](bool busy) { setEnabled(!busy); });
    connect(&transfers, &UserBankTransfers::ShowReceived, this, [this](int slot) {
        // A received slot can still be announced after the port has been freed; by then nothing
        // should be selected or shown any more.
        if (!Freed) {
            SelectPerformance(slot);
            ShowPerformance();
        }
    });
}

void TMainWindow::FollowLink() {
    InstrumentLink& link = *Editing.Link;
    connect(&link, &InstrumentLink::Status, this, &TMainWindow::ShowStatus);
    connect(&link, &InstrumentLink::Result, this, &TMainWindow::ShowResult);
    connect(&link, &InstrumentLink::InputHeld, this, [this](bool held) {
        // Holding the input is accepted at all times, but releasing it is ignored while closing:
        // closeEvent has disabled the window on purpose, and it must stay so until it goes.
        if (held || !Closing) {
            setEnabled(!held);
        }
    });
    connect(&link, &InstrumentLink::StartupDone, this, [this] {
        if (SessionRestored) {
            ShowStatus(QStringLiteral("Session restored"), QString());
        }
        // Told once the window is up, not while the splash is still showing.
        if (Editing.Session) {
            // TakeMessage hands the text over and empties it, so it is told once. The lambda keeps
            // a copy, because it runs later, from the event loop.
            if (const QString message = Editing.Session->TakeMessage(); !message.isEmpty()) {
                QTimer::singleShot(0, this, [this, message] {
                    Prompts->ShowError(message, SessionKeeper::Caption);
                });
            }
        }
    });
    connect(&link, &InstrumentLink::SettingsReceived, this, [this] { OnSettingsReceived(); });
    connect(&link, &InstrumentLink::InstrumentFound, this, [this] { ShowMidiDevices(); });
    connect(&link, &InstrumentLink::DeviceChanged, this,
            [this](bool input, bool present, const QString& device) {
                DeviceChanged(input, present, device);
            });
}

// After a normal close the owned objects are already freed and the first call returns at once; it
// does its work when the window is destroyed without having been closed.
TMainWindow::~TMainWindow() {
    FreeOwnedObjects();
    // The history's actions and gesture watch go before the steps they act on.
    delete std::exchange(Areas.History, nullptr);
    // The zoomed font was set for the whole application, not just this window, so it has to be put
    // back.
    if (ShownZoom != 100) {
        QApplication::setFont(PlainFont);
    }
}

// The pages are placed and built first, because the status display and the wiring look up controls
// by name. WireZoom is last: applying the stored zoom lays out the pages again and may show a
// status message, so both must exist.
void TMainWindow::CreatePages() {
    PlacePages();
    Pages.Build(Panels.All(), devicePixelRatioF());
    Status = std::make_unique<StatusDisplay>(*this, Pages.Get<TVurxLCD>("LCDPerformance"));
    Status->OnResultCleared = [this] { ShowMidiDevices(); };
    // A transfer keeps the window disabled until it ends, however long it waits for an answer.
    Status->OnEnded = [this] {
        // Freed is checked first, so a message that ends during closing does not open the window
        // to input again.
        if (!Freed && !Editing.Transfers->Running()) {
            setEnabled(true);
        }
    };
    RefreshPageArt();

    VurxPopup.Color = QColor(Palette::PopupList);
    VurxPopup.SelectedColor = Qt::red;
    VurxPopup.ItemSpacing = 11;
    VurxPopup.Font.setPixelSize(9);

    WireWindowControls();
    WireCommands();
    WireZoom();
}

void TMainWindow::PlacePages() {
    // A fixed size leaves the zoom as the only way to resize the window.
    setFixedSize(PageZoom::Scaled(ClientSize, ShownZoom));
    Panels.Place(ShownZoom / 100.0);
}

void TMainWindow::WireZoom() {
    AddZoomCommands(
        *this, PageMenu, [this] { return ShownZoom; },
        [this](int percent) { SetZoomPercent(percent, true); });
    // The plain font must be read before the stored zoom is applied, since that replaces the
    // application's font. The stored zoom is applied without being announced, so it is neither
    // saved again nor reported unless it does not fit.
    PlainFont = QApplication::font();
    SetZoomPercent(Settings.Zoom);
}

// Limits the wish to the allowed range, then to what fits the screen's free area; without a screen
// only the range counts. The value actually shown goes into the settings, so a zoom cut down to
// fit is also what gets stored at closing. The layout is redone only when the value changes, but
// an announced one is saved and reported even when it stays the same.
void TMainWindow::SetZoomPercent(int percent, bool announce) {
    const int wanted = std::clamp(percent, MinZoom, MaxZoom);
    const QScreen* display = screen();
    const int shown =
        display != nullptr
            ? PageZoom::LargestFitting(wanted, ClientSize, display->availableGeometry().size())
            : wanted;
    Settings.Zoom = shown;
    if (shown != ShownZoom) {
        ShownZoom = shown;
        LayOutAtZoom();
    }
    if (announce) {
        SaveZoom(shown);
    }
    if (shown < wanted) {
        ShowStatus(QStringLiteral("Zoom %1 %").arg(shown), QStringLiteral("Largest that fits"));
    } else if (announce) {
        ShowStatus(QStringLiteral("Zoom %1 %").arg(shown), QString());
    }
}

// Brings everything that depends on the zoom to the new value, after the window and panels have
// their new size. The font is derived from PlainFont, not from the current one: going from 150 to
// 200 % must give twice the plain size, not three times.
void TMainWindow::LayOutAtZoom() {
    const qreal zoom = ShownZoom / 100.0;
    PlacePages();
    Pages.SetZoom(zoom, devicePixelRatioF());
    RefreshPageArt();
    for (const char* list : {"Bank1Listview", "Bank2Listview"}) {
        BankLists::ZoomBankList(Pages.Get<QTreeWidget>(list), zoom);
    }
    VurxPopup.Zoom = zoom;
    QApplication::setFont(ZoomedFont(PlainFont, zoom));
}

// The commands beyond the faceplate: each a shortcut and an item of the page menu.
void TMainWindow::WireCommands() {
    AddCommand(QStringLiteral("MIDI monitor"), QKeySequence(Qt::CTRL | Qt::Key_M),
               [this] { ShowMidiMonitor(); });
    AddCommand(QStringLiteral("Library"), QKeySequence(Qt::CTRL | Qt::Key_L),
               [this] { Areas.Library->ShowWindow(); });
}

void TMainWindow::AddCommand(const QString& text, const QKeySequence& keys,
                             const std::function<void()>& action) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, action);
    PageMenu.AddSection([this, text, keys, action](QMenu& menu) {
        QAction* item = menu.addAction(text, this, action);
        // The window's shortcut runs the command; the item only shows its keys.
        item->setShortcut(keys);
        // With the wider default context, the item and the QShortcut would both claim the same
        // keys in this window; Qt treats that as ambiguous and would not run the command.
        item->setShortcutContext(Qt::WidgetShortcut);
    });
}

// The monitor and its hook on the port are made on the first call, so messages sent or received
// before that are not in its list. Later calls only bring the window to the front. After the port
// has been freed the window still opens, but no hook is set.
void TMainWindow::ShowMidiMonitor() {
    if (Monitor == nullptr) {
        Monitor = new MidiMonitorWindow(this);
        if (!Freed) {
            Port().OnWireMessage = [this](MidiDirection direction,
                                          std::span<const std::uint8_t> message) {
                Monitor->Record(direction, message);
            };
        }
    }
    Monitor->show();
    Monitor->raise();
    Monitor->activateWindow();
}

void TMainWindow::RefreshPageArt() {
    Panels.Paint(Artwork, ShownZoom / 100.0, devicePixelRatioF());
}

void TMainWindow::WireWindowControls() {
    // Turns an action without arguments into the handler a button expects; which mouse button,
    // which modifiers and the position are dropped.
    const auto onMouseUp = [this](const char* name, std::function<void()> action) {
        Pages.Get<TVurxBtn>(name).OnMouseUp =
            [action = std::move(action)](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                         int) { action(); };
    };
    onMouseUp("BtnPageBank", [this] { BtnPageBankMouseUp(); });
    onMouseUp("BtnPagePerf", [this] { BtnPagePerfMouseUp(); });
    onMouseUp("BtnGlobalHelp", [this] { BtnGlobalHelpMouseUp(); });
    onMouseUp("BtnGlobalAbout", [this] { BtnGlobalAboutMouseUp(); });
    onMouseUp("BtnGlobalExit", [this] { BtnGlobalExitMouseUp(); });
    onMouseUp("BtnGlobalPrefs", [this] { Panels.Open(EditorPage::Preferences); });
    onMouseUp("BtnPrefsDone", [this] { Panels.Close(EditorPage::Preferences); });
    for (QWidget* widget : Panels.All()) {
        // The cast is not checked: whatever Panels.All() returns has to be a PageBackground.
        auto* page = static_cast<PageBackground*>(widget);
        PageMenu.Attach(*page);
        page->OnMouseDown = [this](PageBackground&, Qt::MouseButton button, Qt::KeyboardModifiers,
                                   int, int) { ImageBGMouseDown(button); };
    }
}

void TMainWindow::AddHistoryMenu() {
    PageMenu.AddSection([this](QMenu& menu) {
        // The actions are brought up to date before they go into the menu, so it shows what can be
        // undone or redone now.
        Areas.History->PrepareActions();
        menu.addAction(&Areas.History->UndoAction());
        menu.addAction(&Areas.History->RedoAction());
    });
}

void TMainWindow::StartSession() {
    // Without a session folder Editing.Session stays null, which is why StartupDone and closeEvent
    // test it before use.
    if (Environment.SessionFolder.isEmpty()) {
        return;
    }
    Editing.Session = std::make_unique<SessionKeeper>(Model(), *Editing.Steps, *Prompts, Settings,
                                                      Environment.SessionFolder);
    connect(Editing.Session.get(), &SessionKeeper::Status, this, &TMainWindow::ShowStatus);
    // Before the first performance goes out, so the instrument gets the one being edited.
    SessionRestored = Editing.Session->Restore();
    if (SessionRestored) {
        // Restore changes the model only. The bank buttons, the selected row and the title have to
        // be set here to match it; the controls of the performance follow in FinishCreate.
        Pages.Get<TVurxBtn>("BtnBank1Active").SetSwitched(State().ActBank == 1);
        Pages.Get<TVurxBtn>("BtnBank2Active").SetSwitched(State().ActBank == 2);
        BankLists::SelectListRow(Lists().ActiveList(), State().ActPerf);
        RefreshTitle();
    }
    PageMenu.AddSection([this](QMenu& menu) {
        QAction* restore = menu.addAction(QStringLiteral("Restore the session at start"));
        restore->setCheckable(true);
        restore->setChecked(Settings.RestoreSession);
        // Connected after setChecked, so giving the item its initial state does not count as a
        // choice by the user. The new value reaches the disk when closeEvent saves the
        // preferences.
        connect(restore, &QAction::toggled, this,
                [this](bool on) { Settings.RestoreSession = on; });
    });
}

void TMainWindow::KeepReplacedFile(const std::string& fileName) {
    const QString problem =
        FileBackups::Keep(QString::fromStdString(fileName), Environment.BackupFolder);
    // An empty text means the copy was made. A failure is only reported, and the save that called
    // this goes on.
    if (!problem.isEmpty()) {
        Prompts->ShowError(QStringLiteral("No copy of the file being replaced could be kept: "
                                          "%1.\nThe file is saved over all the same.")
                               .arg(problem),
                           QStringLiteral("Backup"));
    }
}

// The desktop's way: the document, marked while it differs from its file, then the program.
void TMainWindow::RefreshTitle() {
    if (!Freed) {
        setWindowTitle(Model().ShownName(State().ActBank) + QStringLiteral(" - ") + Title);
    }
}

void TMainWindow::ShowMidiDevices() {
    PrefsShown.ShowMidiDevices();
}

// Runs from the event loop after the constructor, so the window may have been closed in the
// meantime; then there is nothing left to finish.
void TMainWindow::FinishCreate() {
    if (Freed) {
        return;
    }
    State().ResetEditing();
    if (SessionRestored) {
        // The layer is set after ResetEditing, so the reset cannot undo it. Layer 2, for example,
        // switches on the button BtnLayer2Edit.
        State().ActLayer = Editing.Session->RestoredLayer();
        Pages.Get<TVurxBtn>("BtnLayer" + std::to_string(State().ActLayer) + "Edit")
            .SetSwitched(true);
        ReshowPerformance();
    }
    CreationDone = true;
    // Whichever comes last, the end of creation or the first show, calls FormShow. If the window
    // was shown first, showEvent left ShowPending set and the call is made here; otherwise
    // showEvent makes it.
    if (ShowPending) {
        FormShow();
    }
    if (OnCreated) {
        OnCreated();
    }
}

// Areas are kept in the order they are added, and the show methods call them in that order.
void TMainWindow::AddArea(std::unique_ptr<EditorArea> area) {
    area->Wire();
    Areas.All.push_back(std::move(area));
}

void TMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window exists only from the first show on, so the connection is made here, and
    // the two flags keep it from being made again at later shows.
    if (!ShownOnce && !ShowPending && windowHandle() != nullptr) {
        // A screen of another pixel ratio needs the pictures painted for it.
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            Pages.RefreshPictures(devicePixelRatioF());
            RefreshPageArt();
        });
    }
    if (ShownOnce || ShowPending) {
        return;
    }
    if (CreationDone) {
        FormShow();
    } else {
        ShowPending = true;
    }
}

void TMainWindow::FormShow() {
    ShowPending = false;
    // From here on the link no longer counts the window as busy for not having been shown.
    ShownOnce = true;
    ShowFormStartValues(Pages, Voices(), State());
    for (const auto& area : Areas.All) {
        area->WindowShown();
    }
    // The displays and knobs above start from the form's own values; what the instrument holds
    // is the performance being edited (sent at creation), so the controls show that, sending
    // nothing more.
    ReshowPerformance();
    Editing.Link->RequestSettingsAfterPause();
}

// The first pass refuses the event, saves, stops what is running and starts a timer. The timer
// frees the objects and calls close() again, and that second pass finds Freed set and accepts.
// Attempts in between find Closing set and are ignored.
void TMainWindow::closeEvent(QCloseEvent* event) {
    if (Freed) {
        event->accept();
        return;
    }
    event->ignore();
    if (Closing) {
        return;
    }
    Closing = true;
    SavePreferences(Settings);
    // EXIT asks nothing: what is not saved to files is in the session for the next start. Only
    // a session that cannot be written leaves the choice to the user, and a window kept open
    // keeps its transfer and its library import going.
    if (Editing.Session) {
        // What a running transfer has received and what an edit step still holds open are brought
        // into the model first, so that the session written next contains them.
        Editing.Transfers->CommitReceivedSoFar();
        Editing.Steps->Settle();
        if (!Editing.Session->Close()) {
            // Cleared so that a later attempt to close starts from the beginning; otherwise it
            // would be ignored for good.
            Closing = false;
            return;
        }
    }
    // Nothing may reach the instrument after the window has begun to close.
    Editing.Transfers->Stop();
    // A library import would keep the program running after the window has gone.
    Areas.Library->AbandonImport();
    Port().OnMidiReceive = nullptr;
    // The window stays until it really closes: closing a hidden window would not end the program.
    setEnabled(false);
    // Messages already on their way to the removed handler are let through first.
    QTimer::singleShot(BeforePortFreedMs, this, [this] {
        FreeOwnedObjects();
        close();
    });
}

// Called by the closing timer and by the destructor; the exchange on Freed makes the second call
// do nothing. Freed is set before anything is stopped, so callbacks set off by the steps below
// already see it.
void TMainWindow::FreeOwnedObjects() {
    if (std::exchange(Freed, true)) {
        return;
    }
    Status->Stop();
    Editing.Session.reset();
    Editing.Transfers->Stop();
    // What a drag left marked reaches the instrument before the port closes.
    Editing.Pacer->Flush();
    Editing.Link->Disconnect();
}

void TMainWindow::ShowStatus(const QString& line1, const QString& line2) {
    Status->Show(line1, line2);
}

void TMainWindow::ShowResult(const QString& line1, const QString& line2) {
    Status->ShowResult(line1, line2);
    // A result is repeated on the port display while the preferences are open. Clearing the result
    // calls ShowMidiDevices, which writes the device names there again.
    if (Panels.Page(EditorPage::Preferences).isVisible()) {
        Pages.Get<TVurxLCD>("LCDMidiPort").SetText({line1, line2});
    }
}

void TMainWindow::SetPerformanceLine(int line, const QString& text) {
    Status->SetLine(line, text);
}

// A device of the instrument left the MIDI system or came back.
void TMainWindow::DeviceChanged(bool input, bool present, const QString& device) {
    const QString direction = input ? QStringLiteral("MIDI-IN") : QStringLiteral("MIDI-OUT");
    if (present) {
        // Only the message about this same direction is cleared. When the input comes back while
        // "MIDI-OUT gone" is showing, that result stays, and the "back" message does not cover it.
        if (Status->ResultShown() && Status->ResultLine() == direction + QStringLiteral(" gone")) {
            Status->ClearResult();
        }
        ShowStatus(direction + QStringLiteral(" back"), device);
    } else {
        ShowResult(direction + QStringLiteral(" gone"), device);
    }
    ShowLostDevices();
}

void TMainWindow::ShowLostDevices() {
    if (const QString lost = Editing.Link->LostDeviceLine(); !lost.isEmpty()) {
        LostShown = true;
        SetPerformanceLine(2, lost);
    } else if (std::exchange(LostShown, false)) {
        SetPerformanceLine(
            2, State().Comparing
                   ? PerformanceComparison::OriginalLine
                   : TableEntry(Categories(), State().ActiveBank().GetCategory(State().ActPerf)));
    }
}

int TMainWindow::PopupChoice(const QStringList& items, int current, int maxLines) {
    // Tells ImageBGMouseDown that the next press on the page background may be the one that
    // dismisses the list, so that it does not start moving the window.
    PopupOpen = true;
    VurxPopup.MenuItems = items;
    VurxPopup.Selected = current;
    VurxPopup.MaxLines = maxLines;
    // A list chosen with the keys opens under its button, where the user's attention is.
    const auto* button = qobject_cast<TVurxBtn*>(QApplication::focusWidget());
    const QPoint at = button != nullptr && button->ClickedWithoutMouse()
                          ? button->mapToGlobal(QPoint(0, button->height()))
                          : QCursor::pos();
    return VurxPopup.Popup(at.x(), at.y());
}

void TMainWindow::StartUserBankReceive(int userBank) {
    StartUserBankReceive(userBank, TransferOptions::AllSlots());
}

void TMainWindow::StartUserBankReceive(int userBank, std::vector<int> slotNumbers) {
    Editing.Transfers->Receive(userBank, std::move(slotNumbers));
}

bool TMainWindow::ReceivingUserBank() const {
    return Editing.Transfers && Editing.Transfers->Receiving();
}

void TMainWindow::OnSettingsReceived() {
    PrefsShown.ShowSettings(Editing.Link->SystemSetup());
}

// The areas are told first, while the old performance is still selected. Then the edit page goes
// back to layer 1 and the first choice of the other two button groups, and only then does the
// model change. The controls are not refreshed here; the caller does that with ShowPerformance.
void TMainWindow::SelectPerformance(int index) {
    for (const auto& area : Areas.All) {
        area->BeforeSelect(index);
    }
    for (const char* name : {"BtnLayer1Edit", "BtnAssign2Param1", "BtnSceneAct"}) {
        Pages.Get<TVurxBtn>(name).SetSwitched(true);
    }
    Model().Select(index);
    RefreshTitle();
}

// Split in three so that a change of layer, as in ReloadActLayer, can refresh the layer and mix
// controls without touching the name and category lines.
void TMainWindow::ShowPerformance() {
    ShowLayerControls();
    ShowMixControls();
    ShowCommonControls();
}

void TMainWindow::ShowLayerControls() {
    Pages.NameEditLayer(State().AllLayersEdit ? ControlAccess::AllLayers : State().ActLayer);
    for (const auto& area : Areas.All) {
        area->ShowLayerControls();
    }
}

void TMainWindow::ShowMixControls() {
    for (const auto& area : Areas.All) {
        area->ShowMixControls();
    }
}

void TMainWindow::ShowCommonControls() {
    TPerfBank& bank = State().ActiveBank();
    const int perf = State().ActPerf;
    // Performances count from 0 and are shown from 1 with three digits, so index 6 appears as
    // "007" and its name.
    const QString line1 =
        QString::fromStdString(ThreeDigits(perf + 1) + " " + bank.GetPerfName(perf));
    const QString line2 = TableEntry(Categories(), bank.GetCategory(perf));
    Status->SetLines(line1, line2);
    for (const auto& area : Areas.All) {
        area->ShowPerformance();
    }
    if (const QString lost = Editing.Link->LostDeviceLine(); !lost.isEmpty()) {
        SetPerformanceLine(2, lost);
    }
}

void TMainWindow::RestoreLayerSwitches() {
    Model().RestoreLayerSwitches();
}

void TMainWindow::ReloadActLayer() {
    Model().ReadLayerCaches(State().ActLayer);
    ShowLayerControls();
    ShowMixControls();
}

// The layer caches are read before anything is shown, because the controls take their values from
// them. Use this after the performance's data has been replaced as a whole.
void TMainWindow::ReshowPerformance() {
    Model().ReadAllLayerCaches();
    ShowPerformance();
}

void TMainWindow::BtnPageBankMouseUp() {
    // The two page buttons are kept opposite by hand: each handler switches the other one off.
    Pages.Get<TVurxBtn>("BtnPagePerf").SetSwitched(false);
    Panels.Open(EditorPage::Bank);
    // The keyboard then works in the active bank's list without a click first.
    Lists().ActiveList().setFocus();
}

void TMainWindow::BtnPagePerfMouseUp() {
    Pages.Get<TVurxBtn>("BtnPageBank").SetSwitched(false);
    Panels.Close(EditorPage::Bank);
}

void TMainWindow::ImageBGMouseDown(Qt::MouseButton button) {
    // After a popup, one press on the background only clears the flag; the next left press moves
    // the window.
    if (!PopupOpen && button == Qt::LeftButton) {
        StartWindowMove();
    }
    PopupOpen = false;
}

// The window has no frame to drag, so the move is handed to the window system. The result is false
// before the native window exists or where the platform does not support such a move.
bool TMainWindow::StartWindowMove() {
    QWindow* handle = windowHandle();
    return handle != nullptr && handle->startSystemMove();
}

// Beyond a silent failure: where no program opens the manual, the musician learns where it lies
// and can open it by hand.
void TMainWindow::BtnGlobalHelpMouseUp() {
    if (Environment.HelpFile.isEmpty()) {
        Prompts->ShowError(QStringLiteral("The manual (%1) is neither next to the program nor in "
                                          "its installed folders.")
                               .arg(QString::fromLatin1(HelpFileName)),
                           QStringLiteral("Manual"));
        return;
    }
    const QString path = QDir::toNativeSeparators(Environment.HelpFile);
    if (!OpenDocument(QUrl::fromLocalFile(Environment.HelpFile))) {
        Prompts->ShowError(
            QStringLiteral("No program on this computer opened the manual. It is here:\n%1")
                .arg(path),
            QStringLiteral("Manual"));
    }
}

void TMainWindow::BtnGlobalAboutMouseUp() {
    TAboutWindow about(this, ShownZoom / 100.0);
    // Needed before exec(), because a newly made window has both the start-up text and the links
    // in place.
    about.SetSplashMode(false);
    about.exec();
}

void TMainWindow::BtnGlobalExitMouseUp() {
    // Takes the same path through closeEvent as closing the window from the desktop, so saving and
    // stopping happen there alone.
    close();
}

} // namespace sonvirelle
