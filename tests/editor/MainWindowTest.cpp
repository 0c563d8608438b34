/*
 * Exercises the main window as a user and an instrument would: mouse clicks and drags go to its
 * controls, and MIDI messages are played into a scripted backend that also records what the window
 * sends. The tests cover layout, the start-up sequence and its pause, status messages, receive
 * time-outs, the on-screen keyboard, pages, preferences and closing. Much of the behaviour runs on
 * timers, so tests either poll with WaitFor or wait a set time when they must show that nothing
 * happens. Sent traffic is not cleared between steps, so later checks count from a remembered size
 * or look at the last frame.
 */
#include "EditorTestSupport.h"
#include "KnobGesture.h"

#include "TPerfBank.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"
#include "Zq4nEmulator.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace sonvirelle::testing {
namespace {

const QString FakeSynth = QStringLiteral("Fake Synth");

class MainWindow : public ::testing::Test {
protected:
    std::shared_ptr<FakeMidiBackend::Shared> Midi = std::make_shared<FakeMidiBackend::Shared>();
    CapturingEditorPrompts Prompts;
    // Declared last and so destroyed first: the window was given a plain pointer to Prompts and
    // must not outlive it.
    std::unique_ptr<CountingWindow> Window;

    // Builds the window without showing it, which lets a test look at it during the start-up
    // pause. The device is stored before the window is made. The backend offers FakeSynth whatever
    // was stored, so an empty name gives a start with no device chosen.
    void Create(const QString& device = FakeSynth) {
        StoreDevices(device);
        EditorEnvironment environment;
        environment.MakeBackends = FakeDevices({FakeSynth}, Midi);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        environment.HelpFile = ManualInSources();
        Window = std::make_unique<CountingWindow>(environment);
    }
    void Open(const QString& device = FakeSynth) {
        Create(device);
        ShowWhenCreated(*Window);
    }

    // Takes the lock and returns a copy, so that a test can compare the frames at leisure while
    // the window goes on sending.
    std::vector<Bytes> Sent() {
        std::lock_guard lock(Midi->Mutex);
        return Midi->Sent;
    }

    template <class Control> Control& Get(const char* name) {
        return Window->Controls().Get<Control>(name);
    }
    QStringList Performance() { return Get<TVurxLCD>("LCDPerformance").Text(); }
    static QString ManualInSources() {
        return QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Readme.html");
    }
};

// HELP opens the manual's page; where no program takes it, the musician is told where it lies
// instead of nothing happening.
TEST_F(MainWindow, HelpOpensTheManualPageOrSaysWhereItIs) {
    Open();
    QList<QUrl> opened;
    bool taken = true;
    // Replaces the call that would start an outside program. The lambda holds references, so
    // changing taken later alters the answer to the second click without installing it again.
    Window->OpenDocument = [&](const QUrl& url) {
        opened.append(url);
        return taken;
    };
    auto& help = Get<TVurxBtn>("BtnGlobalHelp");
    QTest::mouseClick(&help, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(ManualInSources())});
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join('\n').toStdString();

    taken = false;
    QTest::mouseClick(&help, Qt::LeftButton);
    // The first click left no error, so the single entry belongs to the click that was refused.
    ASSERT_EQ(Prompts.Errors.size(), 1);
    EXPECT_TRUE(Prompts.Errors[0].startsWith(QStringLiteral("Manual: No program")));
    EXPECT_TRUE(Prompts.Errors[0].contains(ManualInSources())) << Prompts.Errors[0].toStdString();
}

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThemOnTheirPages) {
    Open();
    const struct {
        const char* name;
        QRect place;
        const char* page;
    } cases[] = {
        {"PosLblLFOSpeed", {19, 7, 17, 7}, "ImageBG"},
        {"PotiLFOSpeed", {15, 18, 25, 25}, "ImageBG"},
        {"PotiLyr3Pan", {203, 326, 25, 25}, "ImageBG"},
        {"LedArpeggioOn", {372, 197, 13, 7}, "ImageBG"},
        {"BtnGlobalExit", {579, 519, 25, 11}, "ImageBG"},
        {"Keyboard", {197, 549, 513, 50}, "ImageBG"},
        {"LedPageBank", {119, 5, 13, 7}, "PanelBankEdit"},
        {"Bank2Listview", {194, 57, 155, 192}, "PanelBankEdit"},
        {"PotiPrefsFootSw", {513, 62, 25, 25}, "PanelPrefs"},
    };
    for (const auto& expected : cases) {
        QWidget* control = Window->Controls().Find(expected.name);
        ASSERT_NE(control, nullptr) << expected.name;
        // The geometry is relative to the parent widget, so a position means something only
        // together with the page checked next.
        EXPECT_EQ(control->geometry(), expected.place) << expected.name;
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(expected.page))
            << expected.name;
    }
    // Both pages end at the window's right edge, 355 + 366 and 168 + 553 each giving 721, and the
    // preferences reach the bottom at 489 + 111 = 600.
    EXPECT_EQ(Window->size(), QSize(721, 600));
    EXPECT_EQ(Window->findChild<QWidget*>("PanelBankEdit")->geometry(), QRect(355, 129, 366, 359));
    EXPECT_EQ(Window->findChild<QWidget*>("PanelPrefs")->geometry(), QRect(168, 489, 553, 111));
}

TEST_F(MainWindow, DisplaysHaveTheSizeOfTheirTextGridAndLineTwoStartsAtRowThirteen) {
    // Cells 6 pixels apart plus one column; lines of 7 dots 4 apart, one blank row above and
    // below: a 20-column, 2-line display is 121 x 22.
    Open();
    // Widths are 6 * columns + 1, so 91 is 15 columns, 85 is 14 and 175 is 29. Heights are 11 for
    // each line, which makes the 33 of LCDEffects three lines.
    const struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"LCDPerformance", {121, 22}}, {"LCDArpeggio", {121, 22}},  {"LCDEffects", {121, 33}},
        {"LCDAssign", {91, 22}},       {"LCDOscillator", {85, 22}}, {"LCDMidiPort", {175, 22}},
    };
    for (const auto& expected : cases) {
        auto& display = Get<TVurxLCD>(expected.name);
        EXPECT_EQ(display.size(), expected.size) << expected.name;
        EXPECT_EQ(display.CellOrigin(1, 1), QPoint(1, 2)) << expected.name;
        EXPECT_EQ(display.CellOrigin(2, 1), QPoint(1, 13)) << expected.name;
        // The glyph cells of line 2 begin on row 13: above them the backlight, in them dots.
        display.SetLine(2, QStringLiteral("####################"));
        const QImage picture = display.grab().toImage();
        const QColor backlight = display.BackgroundColor();
        EXPECT_EQ(picture.pixelColor(1, 12), backlight) << expected.name;
        // One lit pixel among the five columns of the first cell is enough, since the top row of a
        // glyph need not be lit all the way across.
        bool dotOnRow13 = false;
        for (int x = 1; x <= 5; ++x)
            dotOnRow13 = dotOnRow13 || picture.pixelColor(x, 13) != backlight;
        EXPECT_TRUE(dotOnRow13) << expected.name;
    }
}

TEST_F(MainWindow, ControlsStartWithTheirLabelsLedsAndGroups) {
    Open();
    EXPECT_EQ(Get<TVurxPoti>("PotiOscNoteHigh").PosVurxLabel()->Text(), QStringLiteral("G8"));
    // The tag carries the layer number, counted from 1.
    EXPECT_EQ(Get<TVurxPoti>("PotiLyr2Pan").Tag(), 2);
    EXPECT_EQ(Get<TVurxBtn>("BtnGlobalExit").AktButtonRow(), 22);
    EXPECT_TRUE(Get<TVurxBtn>("BtnOscNote").Switched());
    EXPECT_TRUE(Get<TVurxLed>("LedOscNote").Shining());
    EXPECT_FALSE(Get<TVurxLed>("LedOscVelocity").Shining());
    EXPECT_EQ(Get<TVurxBtn>("BtnOscVelocity").GroupIndex(),
              Get<TVurxBtn>("BtnOscNote").GroupIndex());
    EXPECT_EQ(Get<TVurxSlider>("SwitchOctave").PositionReverse(), 1);
    EXPECT_EQ(Get<QTreeWidget>("Bank1Listview").topLevelItemCount(), 128);
    EXPECT_EQ(Get<TVurxLCD>("LCDArpeggio").Text(),
              QStringList({QStringLiteral("UpDwBOct1"), QStringLiteral("1/16 note")}));
    EXPECT_EQ(Get<TVurxLCD>("LCDMidiPort").Text(), QStringList({FakeSynth, FakeSynth}));
    EXPECT_FALSE(Get<TVurxLCD>("LCDOscillator").Text().value(0).isEmpty());
}

TEST_F(MainWindow, StartSendsStartupParameterPerformanceOneAndSettingsRequestInOrder) {
    Open();
    // Nothing was cleared since the window was built, so an extra, missing or misplaced frame
    // anywhere in the start-up makes this fail.
    EXPECT_EQ(Sent(), StartupTraffic());
}

TEST_F(MainWindow, ShowsDuringTheStartupPauseButTakesNoInputBeforeTheSettingsRequest) {
    // Started before the window is created, so it runs ahead of the pause. While it reads less
    // than StartupPauseMs, the pause cannot have ended, and the checks made then are valid.
    QElapsedTimer sinceStart;
    sinceStart.start();
    Create();
    ASSERT_TRUE(WaitFor([&] { return Window->Created(); }, std::chrono::seconds(5)));
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    if (sinceStart.elapsed() >= TMainWindow::StartupPauseMs) {
        GTEST_SKIP() << "the machine took the whole pause to show the window";
    }
    EXPECT_FALSE(Window->isEnabled());
    auto& knob = Get<TVurxPoti>("PotiLFOSpeed");
    // Goes to whichever end the knob is not at, so the drag would be a real change if the window
    // accepted it.
    DragKnobTo(knob, knob.Position() == knob.Maximum() ? knob.Minimum() : knob.Maximum());
    // Looked at again because the drag takes time: had the pause ended meanwhile, the knob could
    // rightly have sent something, and the comparison below would prove nothing.
    if (sinceStart.elapsed() >= TMainWindow::StartupPauseMs) {
        GTEST_SKIP() << "the pause ended during the turn";
    }

    ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(5)));
    const std::vector<Bytes> startup = StartupTraffic();
    EXPECT_EQ(Sent(), startup) << "the knob turned during the pause sent nothing";
    std::lock_guard lock(Midi->Mutex);
    ASSERT_EQ(Midi->SentAt.size(), startup.size());
    // The settings request is the last frame and the end of the performance the one before it, so
    // their distance is the pause itself.
    const auto pause = Midi->SentAt.back() - Midi->SentAt[startup.size() - 2];
    EXPECT_GE(pause, std::chrono::milliseconds(TMainWindow::StartupPauseMs))
        << "the settings request keeps its pause after the performance";
}

TEST_F(MainWindow,
       StatusKeepsTheLinesFromBeforeTheFirstMessageAndRestoresThemOneSecondAfterTheLast) {
    Open();
    auto& display = Get<TVurxLCD>("LCDPerformance");
    // The start-up message must be gone before the test writes its own lines, or its end would
    // restore older text over them.
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(3)));
    display.SetText({QStringLiteral("001 Before"), QStringLiteral("Pad")});
    Window->ShowStatus(QStringLiteral("First"), QStringLiteral("one"));
    QTest::qWait(500);
    Window->ShowStatus(QStringLiteral("Second"), QStringLiteral("two"));
    QTest::qWait(700); // 1.2 s after the first message: the second still shows
    EXPECT_EQ(display.Text(), QStringList({QStringLiteral("Second"), QStringLiteral("two")}));
    // Now 1.2 s after the second message, so its one second is over. The lines that return are
    // those from before the first message, not the first message itself.
    QTest::qWait(500);
    EXPECT_EQ(display.Text(), QStringList({QStringLiteral("001 Before"), QStringLiteral("Pad")}));
    EXPECT_FALSE(Window->StatusShown());

    // A performance chosen while a message shows replaces it, and stays when the message ends.
    Window->ShowStatus(QStringLiteral("Third"), QStringLiteral("three"));
    // Slots count from 0 and the display from 1, so slot 4 appears as 005.
    Window->State().ActiveBank().SetPerfName(4, "Chosen  ");
    Window->SelectPerformance(4);
    Window->ShowPerformance();
    EXPECT_EQ(display.Text().value(0), QStringLiteral("005 Chosen  "));
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(3)));
    EXPECT_EQ(display.Text().value(0), QStringLiteral("005 Chosen  "));
}

TEST_F(MainWindow, StalledReceiveGivesExactlyOneTimeoutBoxAndEnablesTheWindow) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(3)));
    Window->StartUserBankReceive(1);
    EXPECT_FALSE(Window->isEnabled());
    EXPECT_TRUE(Window->State().ActiveBank().Receiving);
    ASSERT_TRUE(WaitFor([&] { return !Prompts.Errors.isEmpty(); }, std::chrono::seconds(3)));
    // Waits beyond another full time-out period, so that a second box, if one were raised, would
    // be in the list compared below.
    QTest::qWait(1500);
    EXPECT_EQ(Prompts.Errors,
              QStringList({QStringLiteral("Receive-error: Midi data-receive-timeout !")}));
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_FALSE(Window->State().ActiveBank().Receiving);
}

// The answer's time-out runs from its request: other status messages neither put it off nor
// enable the window early.
TEST_F(MainWindow, AnUnansweredRequestTimesOutOneSecondAfterItLeftWhateverTheStatusShows) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(3)));
    QElapsedTimer clock;
    clock.start();
    Window->StartUserBankReceive(1);
    // The 3000 ms limit ends the loop even if no time-out comes, and the checks after it then fail
    // instead of the test hanging.
    while (Prompts.Errors.isEmpty() && clock.elapsed() < 3000) {
        EXPECT_FALSE(Window->isEnabled());
        // Each message starts the display's own one-second period again. After five or so of them,
        // a time-out tied to that period would still be waiting.
        Window->ShowStatus(QStringLiteral("Receiving"), QString::number(clock.elapsed()));
        QTest::qWait(200);
    }
    // The clock was started before the request, so it can only read more than the time since the
    // request left; an early time-out cannot hide behind it.
    EXPECT_GE(clock.elapsed(), 1000);
    // A time-out put off by each status message would never come; the margin is for a busy
    // machine and the 200 ms steps of the loop.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(Prompts.Errors,
              QStringList({QStringLiteral("Receive-error: Midi data-receive-timeout !")}));
    EXPECT_TRUE(Window->isEnabled());
}

TEST_F(MainWindow, OctaveSwitchShiftsPlayedAndShownNotesBothWays) {
    Open();
    auto& keyboard = Get<TVurxKeybd>("Keyboard");
    auto& octave = Get<TVurxSlider>("SwitchOctave");
    for (const int shift : {0, 1, 2}) {
        octave.SetPositionReverse(shift);
        // Frames from the start-up and from earlier rounds are still in the list, so the new ones
        // are found by their offset.
        const std::size_t before = Sent().size();
        // The lowest C: the lower, white part of the leftmost key.
        QTest::mouseClick(&keyboard, Qt::LeftButton, {}, QPoint(4, 45));
        const std::vector<Bytes> sent = Sent();
        // A click gives two frames, one for the press and one for the release. The release is a
        // Note On with velocity 0, not a Note Off.
        ASSERT_EQ(sent.size(), before + 2) << shift;
        const auto note = static_cast<std::uint8_t>(12 * shift);
        EXPECT_EQ(sent[before], (Bytes{0x90, note, 127})) << shift;
        EXPECT_EQ(sent[before + 1], (Bytes{0x90, note, 0})) << shift;

        // The opposite direction: the incoming note is lowered by the same shift, so with shift 2
        // note 24 lights key 0, just as clicking key 0 sent note 24.
        FakeMidiBackend::Play(*Midi, {{0x90, note, 100}});
        ASSERT_TRUE(WaitFor([&] { return keyboard.KeyDown(0); })) << shift;
        FakeMidiBackend::Play(*Midi, {{0x80, note, 0}}); // Note Off leaves the key pressed
        // Showing that a message has no effect needs time for it to arrive; without this wait the
        // key would be checked before the Note Off was handled.
        QTest::qWait(50);
        EXPECT_TRUE(keyboard.KeyDown(0)) << shift;
        // Velocity 0 does release the key, which also leaves the keyboard clear for the next
        // round.
        FakeMidiBackend::Play(*Midi, {{0x90, note, 0}});
        ASSERT_TRUE(WaitFor([&] { return !keyboard.KeyDown(0); })) << shift;
    }
}

TEST_F(MainWindow, OctaveChangeReleasesEveryShownKey) {
    Open();
    auto& keyboard = Get<TVurxKeybd>("Keyboard");
    // The switch starts at 1, a shift of 12, so notes 24 and 60 appear as keys 12 and 48.
    FakeMidiBackend::Play(*Midi, {{0x90, 24, 100}, {0x90, 60, 100}});
    ASSERT_TRUE(WaitFor([&] { return keyboard.KeyDown(12) && keyboard.KeyDown(48); }));
    auto& octave = Get<TVurxSlider>("SwitchOctave");
    const QRect thumb = octave.ThumbRect();
    QTest::mousePress(&octave, Qt::LeftButton, {}, thumb.center());
    // Moving the thumb 9 pixels down takes the switch one step, from 1 to 0. No release messages
    // are played, so the keys can only go up through the change of octave.
    QTest::mouseMove(&octave, thumb.center() + QPoint(0, 9));
    QTest::mouseRelease(&octave, Qt::LeftButton, {}, thumb.center() + QPoint(0, 9));
    EXPECT_EQ(octave.PositionReverse(), 0);
    EXPECT_FALSE(keyboard.KeyDown(12));
    EXPECT_FALSE(keyboard.KeyDown(48));
}

TEST_F(MainWindow, MouseDownRightAfterAPopupChoiceDoesNotDragTheNextOneDoes) {
    Open();
    QWidget* background = Window->findChild<QWidget*>("ImageBG");
    const QPoint bare(700, 300);
    // The press must land on the background itself; a control at this point would take it and no
    // move would be requested.
    ASSERT_EQ(background->childAt(bare), nullptr);
    // Queued beforehand because PopupChoice does not return until an item is chosen; the timer
    // fires while the popup is open and clicks item 2, counted from 1.
    QTimer::singleShot(0, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::mouseClick(popup->findChild<QWidget*>(QStringLiteral("item2")), Qt::LeftButton);
    });
    EXPECT_EQ(Window->PopupChoice({QStringLiteral("Off"), QStringLiteral("On")}, 1, 10), 2);
    // The first press after the choice is swallowed and asks for no move. The second, at the same
    // point, is the one that does.
    QTest::mousePress(background, Qt::LeftButton, {}, bare);
    QTest::mouseRelease(background, Qt::LeftButton, {}, bare);
    EXPECT_EQ(Window->MoveRequests, 0);
    QTest::mousePress(background, Qt::LeftButton, {}, bare);
    QTest::mouseRelease(background, Qt::LeftButton, {}, bare);
    EXPECT_EQ(Window->MoveRequests, 1);
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the right button opens the page's menu";
        menu->close();
    });
    QTest::mousePress(background, Qt::RightButton, {}, bare);
    // The window system turns the right button into a context-menu request; offscreen, the
    // test makes it.
    emit background->customContextMenuRequested(bare);
    // Still 1: the right button opens the menu and must not start a move as the left one does.
    EXPECT_EQ(Window->MoveRequests, 1);
}

TEST_F(MainWindow, PageButtonsLayTheBankPageOverThePerformancePageAndBack) {
    Open();
    QWidget* bankPage = Window->findChild<QWidget*>("PanelBankEdit");
    EXPECT_FALSE(bankPage->isVisible());
    QTest::mouseClick(&Get<TVurxBtn>("BtnPageBank"), Qt::LeftButton);
    EXPECT_TRUE(bankPage->isVisible());
    EXPECT_TRUE(Get<TVurxLed>("LedPageBank").Shining());
    // Opening the page also moves the keyboard focus to the first list, so that it can be used
    // without another click.
    EXPECT_TRUE(Get<QTreeWidget>("Bank1Listview").hasFocus());
    QTest::mouseClick(&Get<TVurxBtn>("BtnPagePerf"), Qt::LeftButton);
    EXPECT_FALSE(bankPage->isVisible());
    EXPECT_FALSE(Get<TVurxBtn>("BtnPageBank").Switched());

    QWidget* preferences = Window->findChild<QWidget*>("PanelPrefs");
    QTest::mouseClick(&Get<TVurxBtn>("BtnGlobalPrefs"), Qt::LeftButton);
    EXPECT_TRUE(preferences->isVisible());
    QTest::mouseClick(&Get<TVurxBtn>("BtnPrefsDone"), Qt::LeftButton);
    EXPECT_FALSE(preferences->isVisible());
}

TEST_F(MainWindow, SettingsAnswerFillsThePreferencesKnobsAndSceneButtons) {
    Open();
    // This emulator is not connected to the window. The test carries the request to it and the
    // answer back by hand, which makes the exchange independent of real ports.
    Zq4nEmulator instrument;
    for (int knob = 1; knob <= 8; ++knob) {
        instrument.Receive(SystemParamChange(TSystemSetup::KnobAddress(knob), 20 + knob));
    }
    instrument.Receive(SystemParamChange(TSystemSetup::MWControlAddress, 2));
    instrument.Receive(SystemParamChange(TSystemSetup::FootSwAddress, 65));
    // A value of 1 selects the FC button alone, so the MW button is checked to be off as well.
    instrument.Receive(SystemParamChange(TSystemSetup::SceneMorphAddress, 1));
    // The settings request is the last frame of the start-up, so the test must not make the window
    // send anything before this line.
    const auto answer = instrument.Receive(Sent().back());
    ASSERT_TRUE(answer.has_value());
    FakeMidiBackend::Play(*Midi, {*answer});
    // Knob 8 was given 20 + 8 = 28. Waiting for it first lets the other controls be read directly,
    // since a single answer fills them all.
    ASSERT_TRUE(WaitFor([&] { return Get<TVurxPoti>("PotiPrefsKnob8").Position() == 28; }));
    EXPECT_EQ(Get<TVurxPoti>("PotiPrefsKnob1").Position(), 21);
    EXPECT_EQ(Get<TVurxPoti>("PotiPrefsMW").Position(), 2);
    EXPECT_EQ(Get<TVurxPoti>("PotiPrefsFootSw").Position(), 65);
    EXPECT_TRUE(Get<TVurxBtn>("BtnPrefsSceneFC").Switched());
    EXPECT_FALSE(Get<TVurxBtn>("BtnPrefsSceneMW").Switched());
}

TEST_F(MainWindow, ClosingWithoutMidiDevicesFreesEverythingAndSavesThePreferences) {
    Open(QString());
    Window->Prefs().LongDelay = true;
    Window->close();
    ASSERT_TRUE(WaitFor([&] { return !Window->isVisible(); }));
    // Stays past the delay before the ports are freed, so that this step runs with no device
    // present while the window still exists.
    QTest::qWait(TMainWindow::BeforePortFreedMs + 100);
    // Loads the preferences afresh from storage, which shows that closing saved them and not just
    // that the window still remembers them.
    EXPECT_TRUE(LoadPreferences().LongDelay);
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    // Destroys the window inside the test body rather than in the fixture's teardown, so a crash
    // while freeing falls within this test.
    Window.reset();
}

} // namespace
} // namespace sonvirelle::testing
