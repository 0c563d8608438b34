#include "TMainWindow.h"

#include "BankLists.h"
#include "ControlAccess.h"
#include "DataFiles.h"
#include "DefaultMidiBackends.h"
#include "FileBackups.h"
#include "MidiDeviceNames.h"
#include "MidiMonitorWindow.h"
#include "PageZoom.h"
#include "PerformanceComparison.h"
#include "SkinPalette.h"
#include "TAboutWindow.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"
#include "UserBankTransfers.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sonvirelle {

namespace {

constexpr QSize ClientSize(721, 600);
constexpr int NoteOnStatus = 9;
constexpr int KeyboardChannel = 1;
constexpr int SemitonesPerOctave = 12;
constexpr int LowestKeyShown = 0;
constexpr int HighestKeyShown = 96;

QString Entry(const ValueTable& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size())
               ? QString::fromStdString(table[static_cast<std::size_t>(index)])
               : QString();
}

QString LineOf(const TVurxLCD& display, int line) {
    return display.Text().value(line - 1);
}

QStringList ToQt(const std::vector<std::string>& list) {
    QStringList result;
    result.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& entry : list) {
        result.append(QString::fromStdString(entry));
    }
    return result;
}

} // namespace

TMainWindow::TMainWindow(EditorEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), Environment(std::move(environment)),
      BoxPrompts(this), Prompts(Environment.Prompts != nullptr ? Environment.Prompts : &BoxPrompts),
      ImageBG(new PageBackground(this)), PanelBankEdit(new PageBackground(this)),
      PanelPrefs(new PageBackground(this)), Pages(Artwork) {
    setWindowTitle(QStringLiteral("Unnamed - ") + Title);
    // The MIDI devices first: over JACK they open on a thread of their own while the pages are
    // built, and what is sent before they are open waits for them.
    Settings = LoadPreferences();
    CreateMidi();
    CreatePages();

    ShowPreferences();
    ShowMidiDevices();
    ReadVoiceCatalogue();
    StatusOn = false;
    PopupOpen = false;

    Setup = std::make_unique<TSystemSetup>(MidiPort.get());
    Setup->OnStatus = [this](TSystemSetup&, const std::string& line1, const std::string& line2) {
        ShowStatus(QString::fromStdString(line1), QString::fromStdString(line2));
    };
    Setup->OnReceiveDone = [this](TSystemSetup& sender) { OnSettingsReceived(sender); };
    Setup->SendStartupParam();

    BankLists::PrepareBankList(Pages.Get<QTreeWidget>("Bank1Listview"));
    BankLists::PrepareBankList(Pages.Get<QTreeWidget>("Bank2Listview"));
    Editor.ActBank = 1;
    Editor.ActPerf = 0;
    Editor.LastDir = Environment.ProgramDir;
    CreateBank(1, "Bank1Listview", "Bank1NameLabel");
    CreateBank(2, "Bank2Listview", "Bank2NameLabel");
    BankTransfers = std::make_unique<UserBankTransfers>(*this);
    EditSteps = new EditHistory(*this);
    Books = std::make_unique<EditorLibrary>(*this, Environment.LibraryFile);
    EditSteps->Restart();
    EditSteps->OnChanged = [this] { RefreshMarks(); };
    AddHistoryMenu();
    ChangePoll.setInterval(ChangePollMs);
    connect(&ChangePoll, &QTimer::timeout, this, [this] { FollowChanges(); });
    ChangePoll.start();
    StartSession();

    Editor.ActiveBank().SendPerformance(Editor.ActPerf, 0, 0, 0);
    SincePerformanceSent.start();
    Editor.ActiveBank().CopyOut(Editor.ActPerf, Editor.UndoPerf);
    // The instrument needs a moment to take the performance before the next request; the window
    // shows meanwhile, disabled until the request has gone (RequestSettingsAfterStartupPause).
    QTimer::singleShot(0, this, [this] { FinishCreate(); });
}

TMainWindow::~TMainWindow() {
    FreeOwnedObjects();
    if (ShownZoom != 100) {
        QApplication::setFont(PlainFont);
    }
}

void TMainWindow::CreatePages() {
    PlacePages();
    const auto namePanel = [](PageBackground* panel, EditorPage page) {
        panel->setObjectName(QString::fromUtf8(PageLayout::Frame(page).panel.data(),
                                               PageLayout::Frame(page).panel.size()));
        panel->hide();
        panel->raise();
    };
    namePanel(PanelBankEdit, EditorPage::Bank);
    namePanel(PanelPrefs, EditorPage::Preferences);
    ImageBG->setObjectName(QStringLiteral("ImageBG"));

    Pages.Build({ImageBG, PanelBankEdit, PanelPrefs}, devicePixelRatioF());
    LCDPerformance = &Pages.Get<TVurxLCD>("LCDPerformance");
    RefreshPageArt();

    VurxPopup.Color = QColor(Palette::PopupList);
    VurxPopup.SelectedColor = Qt::red;
    VurxPopup.ItemSpacing = 11;
    VurxPopup.Font.setPixelSize(9);

    StatusTimer.setSingleShot(true);
    StatusTimer.setInterval(StatusTimeoutMs);
    connect(&StatusTimer, &QTimer::timeout, this, [this] { StatusTimeOut(); });
    WireWindowControls();
    WireCommands();
    WireZoom();
}

void TMainWindow::PlacePages() {
    setFixedSize(PageZoom::Scaled(ClientSize, ShownZoom));
    const qreal zoom = ShownZoom / 100.0;
    for (const auto& [panel, page] :
         {std::pair{ImageBG, EditorPage::Performance}, std::pair{PanelBankEdit, EditorPage::Bank},
          std::pair{PanelPrefs, EditorPage::Preferences}}) {
        const LayoutRect& place = PageLayout::Frame(page).place;
        panel->setGeometry(
            TVurxGraphicControl::Zoomed(QRect(place.x, place.y, place.width, place.height), zoom));
    }
}

void TMainWindow::WireZoom() {
    const auto zoomBy = [this](int direction) {
        SetZoomPercent(direction == 0 ? 100 : PageZoom::Stepped(ShownZoom, direction), true);
    };
    const QKeySequence zoomIn(Qt::CTRL | Qt::Key_Plus);
    const QKeySequence zoomOut(Qt::CTRL | Qt::Key_Minus);
    const QKeySequence actualSize(Qt::CTRL | Qt::Key_0);
    // Ctrl+= for keyboards without a plus key.
    const std::pair<QKeySequence, int> keys[] = {
        {zoomIn, 1}, {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1}, {zoomOut, -1}, {actualSize, 0}};
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.first, this);
        const int direction = key.second;
        connect(shortcut, &QShortcut::activated, this, [zoomBy, direction] { zoomBy(direction); });
    }
    PageMenu.AddSection([=, this](QMenu& menu) {
        QMenu* zoom = menu.addMenu(QStringLiteral("Zoom (%1 %)").arg(ShownZoom));
        const auto item = [&](const QString& text, const QKeySequence& sequence, int direction,
                              bool enabled) {
            QAction* action =
                zoom->addAction(text, this, [zoomBy, direction] { zoomBy(direction); });
            // The window's shortcut runs the command; the item only shows its keys.
            action->setShortcut(sequence);
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setEnabled(enabled);
        };
        item(QStringLiteral("Zoom in"), zoomIn, 1, ShownZoom < MaxZoom);
        item(QStringLiteral("Zoom out"), zoomOut, -1, ShownZoom > MinZoom);
        item(QStringLiteral("Actual size"), actualSize, 0, ShownZoom != 100);
        zoom->addSeparator();
        for (int percent = MinZoom; percent <= MaxZoom; percent += ZoomStep) {
            QAction* step = zoom->addAction(QStringLiteral("%1 %").arg(percent), this,
                                            [this, percent] { SetZoomPercent(percent, true); });
            step->setCheckable(true);
            step->setChecked(percent == ShownZoom);
        }
    });
    PlainFont = QApplication::font();
    SetZoomPercent(Settings.Zoom);
}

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

void TMainWindow::LayOutAtZoom() {
    const qreal zoom = ShownZoom / 100.0;
    PlacePages();
    Pages.SetZoom(zoom, devicePixelRatioF());
    RefreshPageArt();
    for (const char* list : {"Bank1Listview", "Bank2Listview"}) {
        BankLists::ZoomBankList(Pages.Get<QTreeWidget>(list), zoom);
    }
    VurxPopup.Zoom = zoom;
    // Menus and message boxes are windows of their own: they follow the program's font.
    QFont font = PlainFont;
    if (PlainFont.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(std::lround(PlainFont.pixelSize() * zoom)));
    } else {
        font.setPointSizeF(PlainFont.pointSizeF() * zoom);
    }
    QApplication::setFont(font);
}

// The commands beyond the faceplate: each a shortcut and an item of the page menu.
void TMainWindow::WireCommands() {
    const auto command = [this](const QString& text, const QKeySequence& keys,
                                const std::function<void()>& action) {
        AddCommand(text, keys, action);
    };
    command(QStringLiteral("MIDI monitor"), QKeySequence(Qt::CTRL | Qt::Key_M),
            [this] { ShowMidiMonitor(); });
    command(QStringLiteral("Library"), QKeySequence(Qt::CTRL | Qt::Key_L),
            [this] { Books->ShowWindow(); });
}

void TMainWindow::AddCommand(const QString& text, const QKeySequence& keys,
                             const std::function<void()>& action) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, action);
    PageMenu.AddSection([this, text, keys, action](QMenu& menu) {
        QAction* item = menu.addAction(text, this, action);
        // The window's shortcut runs the command; the item only shows its keys.
        item->setShortcut(keys);
        item->setShortcutContext(Qt::WidgetShortcut);
    });
}

void TMainWindow::ShowMidiMonitor() {
    if (Monitor == nullptr) {
        Monitor = new MidiMonitorWindow(this);
        if (MidiPort) {
            MidiPort->OnWireMessage = [this](MidiDirection direction,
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
    const qreal zoom = ShownZoom / 100.0;
    const qreal ratio = devicePixelRatioF() * zoom;
    for (const auto& [panel, page] :
         {std::pair{ImageBG, EditorPage::Performance}, std::pair{PanelBankEdit, EditorPage::Bank},
          std::pair{PanelPrefs, EditorPage::Preferences}}) {
        panel->SetPictureSource(
            [this, page = page, ratio] { return Artwork.pageBackground(page, ratio); }, zoom);
    }
}

void TMainWindow::WireWindowControls() {
    Pages.Get<TVurxKeybd>("Keyboard").OnKeyClick = [this](TVurxKeybd& sender, int key,
                                                          int velocity) {
        KeyboardKeyClick(sender, key, velocity);
    };
    Pages.Get<TVurxSlider>("SwitchOctave").OnChange = [this](TVurxSlider& sender) {
        SwitchOctaveChange(sender);
    };
    const auto onMouseUp = [this](const char* name, void (TMainWindow::*handler)()) {
        Pages.Get<TVurxBtn>(name).OnMouseUp = [this, handler](TVurxBtn&, Qt::MouseButton,
                                                              Qt::KeyboardModifiers, int,
                                                              int) { (this->*handler)(); };
    };
    onMouseUp("BtnPageBank", &TMainWindow::BtnPageBankMouseUp);
    onMouseUp("BtnPagePerf", &TMainWindow::BtnPagePerfMouseUp);
    onMouseUp("BtnGlobalHelp", &TMainWindow::BtnGlobalHelpMouseUp);
    onMouseUp("BtnGlobalAbout", &TMainWindow::BtnGlobalAboutMouseUp);
    onMouseUp("BtnGlobalExit", &TMainWindow::BtnGlobalExitMouseUp);
    Pages.Get<TVurxBtn>("BtnGlobalPrefs").OnMouseUp = [this](TVurxBtn&, Qt::MouseButton,
                                                             Qt::KeyboardModifiers, int, int) {
        PanelPrefs->show();
        PanelPrefs->raise();
    };
    Pages.Get<TVurxBtn>("BtnPrefsDone").OnMouseUp =
        [this](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PanelPrefs->hide(); };
    for (PageBackground* page : {ImageBG, PanelBankEdit, PanelPrefs}) {
        PageMenu.Attach(*page);
        page->OnMouseDown = [this](PageBackground&, Qt::MouseButton button, Qt::KeyboardModifiers,
                                   int, int) { ImageBGMouseDown(button); };
    }
}

void TMainWindow::AddHistoryMenu() {
    PageMenu.AddSection([this](QMenu& menu) {
        EditSteps->PrepareActions();
        menu.addAction(&EditSteps->UndoAction());
        menu.addAction(&EditSteps->RedoAction());
    });
}

void TMainWindow::StartSession() {
    if (Environment.SessionFolder.isEmpty()) {
        return;
    }
    Session = std::make_unique<SessionKeeper>(*this, Environment.SessionFolder);
    // Before the first performance goes out, so the instrument gets the one being edited.
    SessionRestored = Session->Restore();
    PageMenu.AddSection([this](QMenu& menu) {
        QAction* restore = menu.addAction(QStringLiteral("Restore the session at start"));
        restore->setCheckable(true);
        restore->setChecked(Settings.RestoreSession);
        connect(restore, &QAction::toggled, this,
                [this](bool on) { Settings.RestoreSession = on; });
    });
}

void TMainWindow::KeepReplacedFile(const std::string& fileName) {
    const QString problem =
        FileBackups::Keep(QString::fromStdString(fileName), Environment.BackupFolder);
    if (!problem.isEmpty()) {
        Prompts->ShowError(QStringLiteral("No copy of the file being replaced could be kept: "
                                          "%1.\nThe file is saved over all the same.")
                               .arg(problem),
                           QStringLiteral("Backup"));
    }
}

void TMainWindow::FollowChanges() {
    if (Freed) {
        return;
    }
    // A receive is one step, closed when its last performance is in.
    if (!UserBankReceiving) {
        EditSteps->Settle();
    }
    RefreshMarks();
    if (Session) {
        Session->Poll();
    }
}

void TMainWindow::RefreshMarks() {
    if (Freed) {
        return;
    }
    for (TPerfBankArray& entry : Editor.Banks) {
        if (entry.NameLabel != nullptr) {
            entry.NameLabel->SetText(entry.ShownName());
        }
    }
    // The desktop's way: the document, marked while it differs from its file, then the program.
    setWindowTitle(Editor.Active().ShownName() + QStringLiteral(" - ") + Title);
}

void TMainWindow::ShowPreferences() {
    Pages.Get<TVurxBtn>("BtnPrefsHints").SetSwitched(Settings.ShowHints);
    Pages.Get<TVurxBtn>("BtnPrefsSysexDelay").SetSwitched(Settings.LongDelay);
    Pages.Get<TVurxBtn>("BtnPrefsRndAEG").SetSwitched(Settings.RandomizeAEG);
    Pages.Get<TVurxBtn>("BtnPrefsRndFEG").SetSwitched(Settings.RandomizeFEG);
    Pages.Get<TVurxBtn>("BtnPrefsRndPEG").SetSwitched(Settings.RandomizePEG);
    Pages.ShowHints(Settings.ShowHints);
}

void TMainWindow::ReadVoiceCatalogue() {
    std::optional<IniFile> profile = IniFile::Load(Environment.CatalogueFile.toStdString());
    const VoiceCatalogue catalogue(profile ? std::move(*profile) : IniFile::Parse({}));
    std::vector<std::string> list;
    catalogue.ReadVoiceBanks(true, list);
    VoiceNames.VoiceBankNames = ToQt(list);
    catalogue.ReadVoiceBanks(false, list);
    VoiceNames.VoiceBankKeys = ToQt(list);
    for (const QString& key : VoiceNames.VoiceBankKeys) {
        catalogue.ReadVoicePatches(key.toStdString(), list);
        VoiceNames.VoicePatchLists.push_back(ToQt(list));
    }
    // A catalogue without voice banks leaves the oscillator display empty.
    VoiceNames.CurVoicePatches =
        VoiceNames.VoicePatchLists.empty() ? QStringList() : VoiceNames.VoicePatchLists.front();
}

void TMainWindow::CreateMidi() {
    MidiPort = std::make_unique<TVurxMidiPort>(
        Environment.MakeBackends ? Environment.MakeBackends() : DefaultMidiBackends(), Prompts);
    MidiPort->MidiTrayInterval = 100;
    MidiPort->MidiInFilter = {TMidiInFType::ftAfterTouch, TMidiInFType::ftMidiClock,
                              TMidiInFType::ftActiveSensing};
    MidiPort->OnMidiReceive = [this](TVurxMidiPort& sender, const TMidiMsg& message) {
        MidiReceive(sender, message);
    };
    MidiPort->OnDevicesOpened = [this] {
        SincePerformanceSent.start();
        if (std::exchange(SettingsRequestWaiting, false)) {
            RequestSettingsAfterStartupPause();
        }
    };
    MidiPort->OnDeviceChange = [this](TVurxMidiPort&, bool input, bool present) {
        MidiDeviceChange(input, present);
    };
    if (Environment.SearchForInstrument && Settings.FindInstrument && StoredDevicesAbsent()) {
        FindInstrument();
    } else {
        MidiPort->SetMidiDevices(Settings.MidiInDevice, Settings.MidiOutDevice);
    }
}

void TMainWindow::ShowMidiDevices() {
    auto& display = Pages.Get<TVurxLCD>("LCDMidiPort");
    display.SetLine(1, Settings.MidiInDevice);
    display.SetLine(2, Settings.MidiOutDevice);
}

void TMainWindow::CreateBank(int bankNo, const char* listName, const char* labelName) {
    TPerfBankArray& entry = Editor.BankEntry(bankNo);
    entry.Bank = std::make_unique<TPerfBank>(MidiPort.get(), Workspace, Prompts);
    entry.Bank->OnStatus = [this](TPerfBank&, const std::string& line1, const std::string& line2) {
        ShowStatus(QString::fromStdString(line1), QString::fromStdString(line2));
    };
    if (!Environment.BackupFolder.isEmpty()) {
        entry.Bank->OnBeforeOverwrite = [this](const std::string& file) { KeepReplacedFile(file); };
    }
    entry.ListView = &Pages.Get<QTreeWidget>(listName);
    entry.NameLabel = &Pages.Get<TVurxLabel>(labelName);
    entry.FileName = QStringLiteral("Unnamed");
    entry.MarkSaved();
    BankLists::FillBankList(entry);
}

void TMainWindow::FinishCreate() {
    if (Freed) {
        return;
    }
    Editor.ResetEditing();
    if (SessionRestored) {
        Editor.ActLayer = Session->RestoredLayer();
        Pages.Get<TVurxBtn>("BtnLayer" + std::to_string(Editor.ActLayer) + "Edit")
            .SetSwitched(true);
        ReshowPerformance();
    }
    CreationDone = true;
    if (ShowPending) {
        FormShow();
    }
    if (OnCreated) {
        OnCreated();
    }
}

void TMainWindow::AddArea(std::unique_ptr<EditorArea> area) {
    area->Wire();
    Areas.push_back(std::move(area));
}

void TMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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
    ShownOnce = true;
    for (const ControlLayout& layout : PageLayout::Editor().All()) {
        if (const ValueTable* table = PageLayout::MapTable(layout.label)) {
            Pages.Get<TVurxPoti>(layout.name)
                .SetMapList(QString::fromStdString(MapListText(*table)));
        }
    }
    auto& oscillator = Pages.Get<TVurxLCD>("LCDOscillator");
    oscillator.SetLine(1, VoiceNames.VoiceBankNames.value(0));
    oscillator.SetLine(2, VoiceNames.CurVoicePatches.value(0));
    auto& arpeggio = Pages.Get<TVurxLCD>("LCDArpeggio");
    arpeggio.SetLine(1, Entry(ArpTypes(), 9));
    arpeggio.SetLine(2, Entry(ArpDivisions(), 7) + QStringLiteral(" note"));
    auto& effects = Pages.Get<TVurxLCD>("LCDEffects");
    effects.SetLine(1, Entry(ReverbTypes(), Editor.ActReverbType));
    effects.SetLine(2, Entry(ChorusTypes(), Editor.ActChorusType));
    effects.SetLine(3, Entry(VariationTypes(), Editor.ActVariType));
    auto& assign = Pages.Get<TVurxLCD>("LCDAssign");
    assign.SetLine(1, Entry(Assign1Targets(), 0));
    assign.SetLine(2, Entry(Assign2Targets(), 0));
    for (const auto& area : Areas) {
        area->WindowShown();
    }
    // The displays and knobs above start from the form's own values; what the instrument holds
    // is the performance being edited (sent at creation), so the controls show that, sending
    // nothing more.
    ReshowPerformance();
    RequestSettingsAfterStartupPause();
}

// The instrument takes the start-up performance before it is asked for its settings: the request
// keeps the pause from the moment the performance went out (devices that opened in the background
// sent it only then), while the window is already shown. The window takes no input until the
// request has gone, so that nothing the user starts reaches the instrument before it or meets
// the instrument's answer.
void TMainWindow::RequestSettingsAfterStartupPause() {
    const qint64 left = StartupPauseMs - SincePerformanceSent.elapsed();
    if (MidiPort->Opening() || left > 0) {
        setEnabled(false);
        StartupExchangeHeld = true;
    }
    if (MidiPort->Opening()) {
        SettingsRequestWaiting = true;
        return;
    }
    if (left > 0) {
        QTimer::singleShot(static_cast<int>(left), this, [this] {
            if (!Freed) {
                RequestSettings();
            }
        });
        return;
    }
    RequestSettings();
}

void TMainWindow::RequestSettings() {
    SysExToSetup = true;
    // A search for the instrument asks once it has found it.
    if (!FindingInstrument() && !SettingsRequestDue) {
        Setup->RequestSettings();
    }
    if (std::exchange(StartupExchangeHeld, false) && !Closing) {
        setEnabled(true);
    }
    if (SessionRestored) {
        ShowStatus(QStringLiteral("Session restored"), QString());
    }
    if (Session) {
        // Told once the window is up, not while the splash is still showing.
        if (const QString message = Session->TakeMessage(); !message.isEmpty()) {
            QTimer::singleShot(
                0, this, [this, message] { Prompts->ShowError(message, SessionKeeper::Caption); });
        }
    }
}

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
    if (Session) {
        EditSteps->Settle();
        if (!Session->Close()) {
            Closing = false;
            return;
        }
    }
    // Nothing may reach the instrument after the window has begun to close.
    BankTransfers->Stop();
    // A library import would keep the program running after the window has gone.
    if (Books) {
        Books->AbandonImport();
    }
    MidiPort->OnMidiReceive = nullptr;
    // The window stays until it really closes: closing a hidden window would not end the program.
    setEnabled(false);
    // Messages already on their way to the removed handler are let through first.
    QTimer::singleShot(BeforePortFreedMs, this, [this] {
        FreeOwnedObjects();
        close();
    });
}

void TMainWindow::FreeOwnedObjects() {
    if (Freed) {
        return;
    }
    Freed = true;
    StatusTimer.stop();
    Finder.reset(); // it has devices of the port's backends open
    ChangePoll.stop();
    Session.reset();
    if (MidiPort) {
        MidiPort->OnMidiReceive = nullptr;
        MidiPort->OnWireMessage = nullptr;
        MidiPort->OnDeviceChange = nullptr;
    }
    BankTransfers.reset();
    MidiPort.reset();
    for (TPerfBankArray& entry : Editor.Banks) {
        entry.Bank.reset();
    }
    Setup.reset();
}

void TMainWindow::ShowStatus(const QString& line1, const QString& line2) {
    StatusTimer.stop();
    if (ResultOn) {
        // The time-out still runs: it gives the window back after a transfer's last message.
        StatusTimer.start();
        return;
    }
    if (!StatusOn) {
        SavedLine1 = LineOf(*LCDPerformance, 1);
        SavedLine2 = LineOf(*LCDPerformance, 2);
    }
    StatusOn = true;
    LCDPerformance->SetText({line1, line2});
    StatusTimer.start();
}

void TMainWindow::ShowResult(const QString& line1, const QString& line2) {
    ShowStatus(line1, line2);
    if (ResultOn) {
        LCDPerformance->SetText({line1, line2});
    }
    StatusTimer.stop();
    if (!std::exchange(ResultOn, true)) {
        qApp->installEventFilter(this);
    }
    ResultLine1 = line1;
    if (PanelPrefs->isVisible()) {
        Pages.Get<TVurxLCD>("LCDMidiPort").SetText({line1, line2});
    }
}

void TMainWindow::ClearResult() {
    if (!std::exchange(ResultOn, false)) {
        return;
    }
    qApp->removeEventFilter(this);
    ResultLine1.clear();
    ShowMidiDevices();
    StatusTimeOut();
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (watched == this ||
            (watched->isWidgetType() && isAncestorOf(static_cast<const QWidget*>(watched)))) {
            ClearResult();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainWindow::SetPerformanceLine(int line, const QString& text) {
    if (!StatusOn) {
        LCDPerformance->SetLine(line, text);
    } else if (line == 1) {
        SavedLine1 = text;
    } else {
        SavedLine2 = text;
    }
}

void TMainWindow::StatusTimeOut() {
    StatusTimer.stop();
    if (StatusOn && !ResultOn) {
        LCDPerformance->SetText({SavedLine1, SavedLine2});
        StatusOn = false;
    }
    // A transfer keeps the window disabled until it ends, however long it waits for an answer.
    if (!BankTransfers || !BankTransfers->Running()) {
        setEnabled(true);
    }
}

bool TMainWindow::StoredDevicesAbsent() const {
    return !FindMidiDevice(MidiPort->InDevices(), Settings.MidiInDevice) ||
           !FindMidiDevice(MidiPort->OutDevices(), Settings.MidiOutDevice);
}

void TMainWindow::FindInstrument() {
    if (FindingInstrument() || !MidiPort) {
        return;
    }
    Finder = std::make_unique<InstrumentFinder>(MidiPort->DeviceSources());
    Finder->OnFinished = [this](const std::optional<FoundInstrument>& found) {
        // Not from inside the finder, which is freed with the next search.
        QTimer::singleShot(0, this, [this, found] { InstrumentSearchDone(found); });
    };
    Finder->Start();
}

bool TMainWindow::FindingInstrument() const {
    return Finder && Finder->Running();
}

void TMainWindow::InstrumentSearchDone(const std::optional<FoundInstrument>& found) {
    if (Freed) {
        return;
    }
    if (!found) {
        ShowResult(QStringLiteral("No instrument found"), QStringLiteral("Choose ports in PREF"));
        return;
    }
    Settings.MidiInDevice = QString::fromStdString(found->Input);
    Settings.MidiOutDevice = QString::fromStdString(found->Output);
    SavePreferences(Settings);
    auto& display = Pages.Get<TVurxLCD>("LCDMidiPort");
    display.SetLine(1, Settings.MidiInDevice);
    display.SetLine(2, Settings.MidiOutDevice);
    MidiPort->SetMidiInDevice(Settings.MidiInDevice);
    MidiPort->SetMidiOutDevice(Settings.MidiOutDevice);
    // The start-up exchange, now that it has somewhere to go.
    Setup->SendStartupParam();
    Editor.ActiveBank().SendPerformance(Editor.ActPerf, 0, 0, 0);
    SettingsRequestDue = true;
    QTimer::singleShot(StartupPauseMs, this, [this] { RequestSettingsAfterSearch(); });
    ShowResult(QStringLiteral("Instrument found"), Settings.MidiOutDevice);
}

// The system-settings request of the start-up exchange, once the window has been shown.
void TMainWindow::RequestSettingsAfterSearch() {
    if (Freed || !SettingsRequestDue) {
        return;
    }
    if (!ShownOnce || UserBankReceiving || !isEnabled()) {
        QTimer::singleShot(ResendRetryMs, this, [this] { RequestSettingsAfterSearch(); });
        return;
    }
    SettingsRequestDue = false;
    SysExToSetup = true;
    Setup->Receiving = false; // a request made into a closed port waits for nothing
    Setup->RequestSettings();
}

// The port closed a device that left the MIDI system, or opened it again when it came back.
// An instrument back on the output gets the performance being edited, edits made meanwhile
// included, so that its sound matches the screen again.
void TMainWindow::MidiDeviceChange(bool input, bool present) {
    const QString direction = input ? QStringLiteral("MIDI-IN") : QStringLiteral("MIDI-OUT");
    const QString device = input ? MidiPort->MidiInDevice() : MidiPort->MidiOutDevice();
    if (present) {
        if (ResultOn && ResultLine1 == direction + QStringLiteral(" gone")) {
            ClearResult();
        }
        ShowStatus(direction + QStringLiteral(" back"), device);
    } else {
        ShowResult(direction + QStringLiteral(" gone"), device);
    }
    ShowLostDevices();
    if (!input && present) {
        ResendAfterReconnect();
    }
}

QString TMainWindow::LostDeviceLine() const {
    if (!MidiPort || (!MidiPort->InputGone() && !MidiPort->OutputGone())) {
        return {};
    }
    if (MidiPort->InputGone() && MidiPort->OutputGone()) {
        return QStringLiteral("MIDI ports gone");
    }
    return MidiPort->InputGone() ? QStringLiteral("MIDI-IN gone") : QStringLiteral("MIDI-OUT gone");
}

void TMainWindow::ShowLostDevices() {
    if (const QString lost = LostDeviceLine(); !lost.isEmpty()) {
        LostShown = true;
        SetPerformanceLine(2, lost);
    } else if (std::exchange(LostShown, false)) {
        SetPerformanceLine(
            2, Editor.Comparing
                   ? PerformanceComparison::OriginalLine
                   : Entry(Categories(), Editor.ActiveBank().GetCategory(Editor.ActPerf)));
    }
}

// A bank transfer gathers its blocks in the working record a send would use, so the send waits
// for it to end.
void TMainWindow::ResendAfterReconnect() {
    if (Freed || !MidiPort->OutputOpen()) {
        return;
    }
    if (UserBankReceiving || Editor.ActiveBank().Receiving || !isEnabled()) {
        QTimer::singleShot(ResendRetryMs, this, [this] { ResendAfterReconnect(); });
        return;
    }
    Editor.ActiveBank().SendPerformance(Editor.ActPerf, 0, 0, 0);
}

int TMainWindow::PopupChoice(const QStringList& items, int current, int maxLines) {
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

int TMainWindow::OctaveShift() const {
    return SemitonesPerOctave * Pages.Get<TVurxSlider>("SwitchOctave").PositionReverse();
}

void TMainWindow::MidiReceive(TVurxMidiPort&, const TMidiMsg& message) {
    switch (static_cast<TMidiInFType>(message.Kind)) {
    case TMidiInFType::ftNoteOnOff:
        Pages.Get<TVurxKeybd>("Keyboard")
            .SetKeyDown(message.Note - OctaveShift(), message.Velocity != 0);
        break;
    case TMidiInFType::ftSysEx: {
        const int length = static_cast<int>(message.SysExLength);
        if (BankTransfers->HandleSysEx(length)) {
            break;
        }
        if (SysExToSetup) {
            Setup->HandleSysEx(length);
        } else {
            Editor.ActiveBank().HandleSysEx(length);
        }
        break;
    }
    default:
        break;
    }
}

void TMainWindow::StartUserBankReceive(int userBank) {
    StartUserBankReceive(userBank, TransferOptions::AllSlots());
}

void TMainWindow::StartUserBankReceive(int userBank, std::vector<int> slotNumbers) {
    // An edit made just before is a step of its own, not part of the receive's.
    EditSteps->CloseGesture();
    SysExToSetup = false;
    UserBankReceiving = true;
    // What arrives is in no file yet.
    Editor.Active().MarkNeverSaved();
    BankTransfers->Receive(userBank, std::move(slotNumbers));
}

void TMainWindow::UserBankReceiveEnded(const TransferResult& result) {
    TPerfBankArray& active = Editor.Active();
    if (result.Outcome != TransferOutcome::Done) {
        if (const QString lost = BankTransfers->LostPort(); !lost.isEmpty()) {
            Prompts->ShowMidiError(lost + QStringLiteral(": the receive stopped."));
        } else if (result.Outcome == TransferOutcome::TimedOut) {
            Prompts->ShowError(QString::fromLatin1(ReceiveTimeoutText),
                               QString::fromLatin1(ReceiveErrorCaption));
        }
        if (result.Outcome == TransferOutcome::Garbled && !result.SlotsNotDone.empty()) {
            Prompts->ShowError(
                QStringLiteral("The instrument's answer for performance %1 arrived garbled (its "
                               "check byte does not fit its data). The receive stopped; that "
                               "slot keeps what it held.")
                    .arg(QString::fromStdString(ThreeDigits(result.SlotsNotDone.front() + 1))),
                QString::fromLatin1(ReceiveErrorCaption));
        }
        // The list shows the performances that did arrive, and a slot a wrong-length answer
        // emptied; they are one step.
        setEnabled(true);
        UserBankReceiving = false;
        BankLists::FillBankList(active);
        EditSteps->CommitStep(QStringLiteral("User bank receive"));
        return;
    }
    ShowStatus(QStringLiteral("Ready"), QString());
    QCoreApplication::processEvents();
    setEnabled(true);
    BankLists::FillBankList(active);
    // What was received is one step: one undo puts back what it replaced.
    EditSteps->CommitStep(QStringLiteral("User bank receive"));
    if (static_cast<int>(result.SlotsDone.size()) < BankSize) {
        // Some slots only: the edited performance is shown again if it was among them.
        if (std::ranges::find(result.SlotsDone, Editor.ActPerf) != result.SlotsDone.end()) {
            SelectPerformance(Editor.ActPerf);
            ShowPerformance();
        }
        UserBankReceiving = false;
        return;
    }
    QTimer::singleShot(AfterBankReceiveMs, this, [this] {
        if (Freed) {
            return;
        }
        SelectPerformance(0);
        ShowPerformance();
        UserBankReceiving = false;
    });
}

void TMainWindow::OnSettingsReceived(TSystemSetup& sender) {
    for (int knob = 1; knob <= TSystemSetup::KnobCount; ++knob) {
        Pages.Get<TVurxPoti>("PotiPrefsKnob" + std::to_string(knob))
            .SetPosition(sender.GetKnobControlNo(knob));
    }
    Pages.Get<TVurxPoti>("PotiPrefsMW").SetPosition(sender.MWControlNo);
    Pages.Get<TVurxPoti>("PotiPrefsFootCtrl").SetPosition(sender.FootCtrlNo);
    Pages.Get<TVurxPoti>("PotiPrefsFootVol").SetPosition(sender.FootVolNo);
    Pages.Get<TVurxPoti>("PotiPrefsFootSw").SetPosition(sender.FootSwNo);
    const bool byFootController = sender.SceneMorphByFC != 0;
    Pages.Get<TVurxBtn>("BtnPrefsSceneFC").SetSwitched(byFootController);
    Pages.Get<TVurxBtn>("BtnPrefsSceneMW").SetSwitched(!byFootController);
}

void TMainWindow::SelectPerformance(int index) {
    for (const auto& area : Areas) {
        area->BeforeSelect(index);
    }
    TPerfBank& bank = Editor.ActiveBank();
    Editor.ActPerf = index;
    Editor.ActLayer = 1;
    Editor.AllLayersEdit = false;
    for (const char* name : {"BtnLayer1Edit", "BtnAssign2Param1", "BtnSceneAct"}) {
        Pages.Get<TVurxBtn>(name).SetSwitched(true);
    }
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        ReadLayerCaches(layer);
    }
    BankLists::SelectListRow(*Editor.Active().ListView, index);
    bank.SendPerformance(index, 0, 0, 0);
    bank.CopyOut(index, Editor.UndoPerf);
    RefreshMarks();
}

void TMainWindow::ReadLayerCaches(int layer) {
    TPerfBank& bank = Editor.ActiveBank();
    const int code = bank.GetVoiceBank(Editor.ActPerf, layer);
    const auto slot = static_cast<std::size_t>(layer - 1);
    Editor.LayerBankIndex[slot] = VoiceNames.VoiceBankIndex(code / 128, code % 128);
    Editor.LayerPatch[slot] = bank.GetVoiceNumber(Editor.ActPerf, layer);
    Editor.LayerOnSaved[slot] = bank.GetLayerSwitch(Editor.ActPerf, layer);
}

void TMainWindow::ShowPerformance() {
    ShowLayerControls();
    ShowMixControls();
    ShowCommonControls();
}

void TMainWindow::ShowLayerControls() {
    Pages.NameEditLayer(Editor.AllLayersEdit ? ControlAccess::AllLayers : Editor.ActLayer);
    for (const auto& area : Areas) {
        area->ShowLayerControls();
    }
}

void TMainWindow::ShowMixControls() {
    for (const auto& area : Areas) {
        area->ShowMixControls();
    }
}

void TMainWindow::ShowCommonControls() {
    TPerfBank& bank = Editor.ActiveBank();
    const int perf = Editor.ActPerf;
    const QString line1 =
        QString::fromStdString(ThreeDigits(perf + 1) + " " + bank.GetPerfName(perf));
    const QString line2 = Entry(Categories(), bank.GetCategory(perf));
    if (!ResultOn) {
        LCDPerformance->SetText({line1, line2});
    }
    // The performance replaces a message on the display, and is what the message's end puts back.
    if (StatusOn) {
        SavedLine1 = line1;
        SavedLine2 = line2;
    }
    for (const auto& area : Areas) {
        area->ShowPerformance();
    }
    if (const QString lost = LostDeviceLine(); !lost.isEmpty()) {
        SetPerformanceLine(2, lost);
    }
}

void TMainWindow::RestoreLayerSwitches() {
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        Editor.ActiveBank().SetLayerSwitch(
            Editor.ActPerf, layer, Editor.LayerOnSaved[static_cast<std::size_t>(layer - 1)]);
    }
}

void TMainWindow::ReloadActLayer() {
    ReadLayerCaches(Editor.ActLayer);
    ShowLayerControls();
    ShowMixControls();
}

void TMainWindow::ReshowPerformance() {
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        ReadLayerCaches(layer);
    }
    ShowPerformance();
}

void TMainWindow::KeyboardKeyClick(TVurxKeybd&, int key, int velocity) {
    if (MidiPort) {
        MidiPort->SendShortMsg(NoteOnStatus, KeyboardChannel, key + OctaveShift(), velocity);
    }
}

void TMainWindow::SwitchOctaveChange(TVurxSlider&) {
    auto& keyboard = Pages.Get<TVurxKeybd>("Keyboard");
    for (int key = LowestKeyShown; key <= HighestKeyShown; ++key) {
        keyboard.SetKeyDown(key, false);
    }
}

void TMainWindow::BtnPageBankMouseUp() {
    Pages.Get<TVurxBtn>("BtnPagePerf").SetSwitched(false);
    PanelBankEdit->show();
    PanelBankEdit->raise();
    Editor.Active().ListView->setFocus();
}

void TMainWindow::BtnPagePerfMouseUp() {
    Pages.Get<TVurxBtn>("BtnPageBank").SetSwitched(false);
    PanelBankEdit->hide();
}

void TMainWindow::ImageBGMouseDown(Qt::MouseButton button) {
    if (!PopupOpen && button == Qt::LeftButton) {
        StartWindowMove();
    }
    PopupOpen = false;
}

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
    about.SetSplashMode(false);
    about.exec();
}

void TMainWindow::BtnGlobalExitMouseUp() {
    close();
}

} // namespace sonvirelle
