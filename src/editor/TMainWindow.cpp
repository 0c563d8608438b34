#include "TMainWindow.h"

#include "BankLists.h"
#include "DefaultMidiBackends.h"
#include "FileBackups.h"
#include "SkinPalette.h"
#include "TAboutWindow.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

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
    setWindowTitle(Title);
    CreatePages();

    Settings = LoadPreferences();
    ShowPreferences();
    ReadVoiceCatalogue();
    StatusOn = false;
    PopupOpen = false;

    CreateMidi();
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
    EditSteps = new EditHistory(*this);
    EditSteps->Restart();
    EditSteps->OnChanged = [this] { RefreshMarks(); };
    AddHistoryMenu();
    ChangePoll.setInterval(ChangePollMs);
    connect(&ChangePoll, &QTimer::timeout, this, [this] { FollowChanges(); });
    ChangePoll.start();
    StartSession();

    Editor.ActiveBank().SendPerformance(Editor.ActPerf, 0, 0, 0);
    Editor.ActiveBank().CopyOut(Editor.ActPerf, Editor.UndoPerf);
    // The instrument needs a moment to take the performance before the next request.
    QTimer::singleShot(StartupPauseMs, this, [this] { FinishCreate(); });
}

TMainWindow::~TMainWindow() {
    FreeOwnedObjects();
}

void TMainWindow::CreatePages() {
    setFixedSize(ClientSize);
    const PageFrame& performance = PageLayout::Frame(EditorPage::Performance);
    ImageBG->setGeometry(performance.place.x, performance.place.y, performance.place.width,
                         performance.place.height);
    const auto placePanel = [](PageBackground* panel, EditorPage page) {
        const LayoutRect& place = PageLayout::Frame(page).place;
        panel->setObjectName(QString::fromUtf8(PageLayout::Frame(page).panel.data(),
                                               PageLayout::Frame(page).panel.size()));
        panel->setGeometry(place.x, place.y, place.width, place.height);
        panel->hide();
        panel->raise();
    };
    placePanel(PanelBankEdit, EditorPage::Bank);
    placePanel(PanelPrefs, EditorPage::Preferences);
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
}

void TMainWindow::RefreshPageArt() {
    const qreal ratio = devicePixelRatioF();
    ImageBG->SetPicture(Artwork.pageBackground(EditorPage::Performance, ratio));
    PanelBankEdit->SetPicture(Artwork.pageBackground(EditorPage::Bank, ratio));
    PanelPrefs->SetPicture(Artwork.pageBackground(EditorPage::Preferences, ratio));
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
    EditSteps->Settle();
    RefreshMarks();
    if (Session) {
        Session->Poll();
    }
}

void TMainWindow::RefreshMarks() {
    if (Freed) {
        return;
    }
    bool unsaved = false;
    for (TPerfBankArray& entry : Editor.Banks) {
        unsaved |= entry.Unsaved();
        entry.NameLabel->SetText(entry.ShownName());
    }
    setWindowTitle(unsaved ? Title + u'*' : Title);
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
    MidiPort->SetMidiInDevice(Settings.MidiInDevice);
    MidiPort->SetMidiOutDevice(Settings.MidiOutDevice);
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
    entry.Bank->OnReceiveDone = [this](TPerfBank& sender) { OnPerfReceived(sender); };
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
    SysExToSetup = true;
    Setup->RequestSettings();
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
    // EXIT asks nothing: what is not saved to files is in the session for the next start.
    if (Session) {
        EditSteps->Settle();
        Session->Close();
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
    ChangePoll.stop();
    Session.reset();
    if (MidiPort) {
        MidiPort->OnMidiReceive = nullptr;
    }
    MidiPort.reset();
    for (TPerfBankArray& entry : Editor.Banks) {
        entry.Bank.reset();
    }
    Setup.reset();
}

void TMainWindow::ShowStatus(const QString& line1, const QString& line2) {
    StatusTimer.stop();
    if (!StatusOn) {
        SavedLine1 = LineOf(*LCDPerformance, 1);
        SavedLine2 = LineOf(*LCDPerformance, 2);
    }
    StatusOn = true;
    LCDPerformance->SetText({line1, line2});
    StatusTimer.start();
}

void TMainWindow::StatusTimeOut() {
    StatusTimer.stop();
    if (StatusOn) {
        LCDPerformance->SetText({SavedLine1, SavedLine2});
    }
    setEnabled(true);
    StatusOn = false;
    if (Freed) {
        return;
    }
    TPerfBank& bank = Editor.ActiveBank();
    if (bank.Receiving) {
        bank.Receiving = false;
        Prompts->ShowError(QString::fromLatin1(ReceiveTimeoutText),
                           QString::fromLatin1(ReceiveErrorCaption));
    }
    // A user-bank receive that stalled, or that a wrong-length answer ended: the list shows the
    // performances that did arrive and the slot that was emptied.
    if (UserBankReceiving) {
        UserBankReceiving = false;
        BankLists::FillBankList(Editor.Active());
        EditSteps->CommitStep(QStringLiteral("User bank receive"));
    }
}

int TMainWindow::PopupChoice(const QStringList& items, int current, int maxLines) {
    PopupOpen = true;
    VurxPopup.MenuItems = items;
    VurxPopup.Selected = current;
    VurxPopup.MaxLines = maxLines;
    const QPoint at = QCursor::pos();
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
    RecvCount = 0;
    RecvUserBank = userBank;
    SysExToSetup = false;
    UserBankReceiving = true;
    // What arrives is in no file yet.
    Editor.Active().MarkNeverSaved();
    Editor.ActiveBank().StartReceive(0, userBank, true, 0);
    setEnabled(false);
}

void TMainWindow::OnPerfReceived(TPerfBank&) {
    if (RecvCount < BankSize - 1) {
        ++RecvCount;
        QTimer::singleShot(TransferPause(Settings), this, [this] { ReceiveNextPerformance(); });
        return;
    }
    ShowStatus(QStringLiteral("Ready"), QString());
    setEnabled(true);
    BankLists::FillBankList(Editor.Active());
    // The whole bank received is one step: one undo puts back what it replaced.
    EditSteps->CommitStep(QStringLiteral("User bank receive"));
    QTimer::singleShot(AfterBankReceiveMs, this, [this] {
        if (Freed) {
            return;
        }
        SelectPerformance(0);
        ShowPerformance();
        SavedLine1 = LineOf(*LCDPerformance, 1);
        SavedLine2 = LineOf(*LCDPerformance, 2);
        UserBankReceiving = false;
    });
}

void TMainWindow::ReceiveNextPerformance() {
    if (Freed) {
        return;
    }
    SysExToSetup = false;
    Editor.ActiveBank().StartReceive(RecvCount, RecvUserBank, true, RecvCount);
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
    LCDPerformance->SetText(
        {QString::fromStdString(ThreeDigits(perf + 1) + " " + bank.GetPerfName(perf)),
         Entry(Categories(), bank.GetCategory(perf))});
    for (const auto& area : Areas) {
        area->ShowPerformance();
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
    if (button == Qt::RightButton) {
        PageMenu.Popup(this, QCursor::pos());
    }
}

bool TMainWindow::StartWindowMove() {
    QWindow* handle = windowHandle();
    return handle != nullptr && handle->startSystemMove();
}

void TMainWindow::BtnGlobalHelpMouseUp() {
    if (!Environment.HelpFile.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(Environment.HelpFile));
    }
}

void TMainWindow::BtnGlobalAboutMouseUp() {
    TAboutWindow about(this);
    about.SetSplashMode(false);
    about.exec();
}

void TMainWindow::BtnGlobalExitMouseUp() {
    close();
}

} // namespace sonvirelle
