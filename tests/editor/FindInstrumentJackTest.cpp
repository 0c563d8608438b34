/*
 * Starts the window on JACK beside an emulator and a silent client, and checks how it finds the
 * instrument's ports, what it sends on the way and what it shows. OpenSearching stores the device
 * names before it builds the window, so that the start meets them. The tests then wait for open
 * ports, a display text or a number of messages, and let Settle pass before they compare whole
 * message lists. Heard and QuietHeard record what each of the two clients received.
 */
#include "WindowOverJack.h"

#include "MidiDeviceNames.h"
#include "PreferencesArea.h"

namespace sonvirelle::testing {
namespace {

// The buffer starts at full size for the writer, then shrinks to the length it returned.
Bytes SystemRequest() {
    Bytes request(SysExBufferSize);
    request.resize(WriteDumpRequest(request, {SystemHigh, 0x00, 0x00}));
    return request;
}

// The emulator beside a second instrument-like client that answers nothing: it ignores the one
// request each port gets.
class FindInstrumentOverJack : public WindowOverJack<> {
protected:
    std::string QuietName = UniqueName("quiet");
    // Declared before Quiet, so it outlives the client that reports to it.
    HeardMessages QuietHeard;
    std::unique_ptr<EmulatorPorts> Quiet;

    void SetUp() override {
        WindowOverJack<>::SetUp();
        // A skip in the base set-up only returns from there, so it has to be asked for here before
        // another client is opened.
        if (!IsSkipped()) {
            Quiet =
                std::make_unique<EmulatorPorts>(RtMidi::UNIX_JACK, QuietName, EmulatorFaults{1, 0},
                                                std::chrono::milliseconds(0), QuietHeard.Monitor());
        }
    }
    void TearDown() override {
        WindowOverJack<>::TearDown();
        // After a skip the pointer is still null, and resetting it does nothing.
        Quiet.reset();
    }

    void OpenSearching(const QString& stored, bool searchAtStart = true) {
        StoreDevices(stored);
        EditorEnvironment environment;
        environment.MakeBackends = &JackBackends;
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        environment.SearchForInstrument = searchAtStart;
        Window = std::make_unique<TMainWindow>(environment);
        Window->AddArea(std::make_unique<PreferencesArea>(Window->Context()));
        ShowWhenCreated(*Window);
    }
    void Click(const char* button) {
        QTest::mouseClick(&Window->Controls().Get<TVurxBtn>(button), Qt::LeftButton);
    }
    // WaitFor stops as soon as enough has arrived. This pause gives surplus messages time to come
    // in, so that the exact comparisons catch them.
    void Settle() { QTest::qWait(700); }
    QStringList Shows(const char* display) {
        return Window->Controls().Get<TVurxLCD>(display).Text();
    }
    // The next action: a press on the page's background.
    void PressBackground() {
        QTest::mouseClick(Window->findChild<QWidget*>(QStringLiteral("ImageBG")), Qt::LeftButton,
                          {}, QPoint(5, 300));
    }
};

TEST_F(FindInstrumentOverJack, AFirstStartFindsTheInstrumentAndKeepsItsPorts) {
    OpenSearching(QString());
    ASSERT_TRUE(WaitFor([&] { return Window->Port().OutputOpen() && Window->Port().InputOpen(); },
                        std::chrono::seconds(5)));
    // JACK names the emulator's second client with "-01".
    const auto isEmulator = [&](const QString& name) {
        // Searching a list of one name tells whether that name counts as the emulator's, which a
        // plain comparison would deny for the "-01" client.
        return FindMidiDevice({name}, EmulatorDevice()).has_value();
    };
    EXPECT_TRUE(isEmulator(Window->Port().MidiInDevice()))
        << Window->Port().MidiInDevice().toStdString();
    EXPECT_TRUE(isEmulator(Window->Port().MidiOutDevice()));
    // Read back from the store, which shows that the found ports were saved and not merely opened.
    const Preferences stored = LoadPreferences();
    EXPECT_EQ(stored.MidiInDevice, Window->Port().MidiInDevice());
    EXPECT_EQ(stored.MidiOutDevice, Window->Port().MidiOutDevice());
    // The search's one request, then the start-up exchange to the ports it found.
    std::vector<Bytes> expected{SystemRequest()};
    const std::vector<Bytes> startup = StartupTraffic();
    expected.insert(expected.end(), startup.begin(), startup.end());
    ASSERT_TRUE(WaitFor([&] { return Heard.Count() >= expected.size(); }, std::chrono::seconds(5)));
    Settle();
    EXPECT_EQ(Heard.Copy(), expected);
    // Whether the silent port is asked before the emulator has answered is left open; asking it
    // twice is not.
    EXPECT_LE(QuietHeard.Count(), 1u);
    // The search's result outlasts the settings request's status until the next action.
    QTest::qWait(1500);
    EXPECT_EQ(Shows("LCDPerformance"),
              QStringList({QStringLiteral("Instrument found"), Window->Port().MidiOutDevice()}));
    PressBackground();
    EXPECT_TRUE(Shows("LCDPerformance").value(0).startsWith("001 "))
        << Shows("LCDPerformance").join('|').toStdString();
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

TEST_F(FindInstrumentOverJack, WhenNothingAnswersTheStatusSaysSoAndEachPortWasAskedOnce) {
    // The answering emulator goes before its replacement starts, so that nothing on JACK can
    // answer the search.
    Emulator.reset();
    StartEmulator(EmulatorFaults{1, 0}); // now it, too, answers nothing
    OpenSearching(QString());
    auto& display = Window->Controls().Get<TVurxLCD>("LCDPerformance");
    ASSERT_TRUE(WaitFor([&] { return display.Text().value(0) == "No instrument found"; },
                        std::chrono::seconds(5)));
    EXPECT_EQ(display.Text().value(1), "Choose ports in PREF");
    Settle();
    // The lists are compared whole, so a repeated request to either client would fail here.
    EXPECT_EQ(Heard.Copy(), std::vector<Bytes>{SystemRequest()});
    EXPECT_EQ(QuietHeard.Copy(), std::vector<Bytes>{SystemRequest()});
    EXPECT_FALSE(Window->Port().OutputOpen());
    // A search without a result must leave the stored devices empty.
    EXPECT_TRUE(LoadPreferences().MidiOutDevice.isEmpty());
    QTest::qWait(1500);
    EXPECT_EQ(display.Text(), QStringList({QStringLiteral("No instrument found"),
                                           QStringLiteral("Choose ports in PREF")}))
        << "it stays until the musician acts";
    PressBackground();
    EXPECT_TRUE(display.Text().value(0).startsWith("001 "))
        << display.Text().join('|').toStdString();
}

TEST_F(FindInstrumentOverJack, WithTheStoredDevicesPresentTheStartIsUnchanged) {
    // The search at the start is switched on here too; the stored device alone must keep it from
    // running.
    OpenSearching(EmulatorDevice());
    // Nine messages make up the start-up exchange, and a search request would show as an
    // additional one in front.
    ASSERT_TRUE(WaitFor([&] { return Heard.Count() >= 9; }, std::chrono::seconds(5)));
    Settle();
    EXPECT_EQ(Heard.Copy(), StartupTraffic());
    EXPECT_EQ(QuietHeard.Count(), 0u);
}

TEST_F(FindInstrumentOverJack, FindOnThePreferencesPageOpensTheInstrumentsPorts) {
    OpenSearching(QString(), false);
    // Long enough for an unwanted search to have sent its request.
    QTest::qWait(500);
    EXPECT_EQ(Heard.Count(), 0u) << "no search unless asked";
    Click("BtnGlobalPrefs");
    Click("BtnPrefsFind");
    ASSERT_TRUE(WaitFor([&] { return Window->Port().OutputOpen() && Window->Port().InputOpen(); },
                        std::chrono::seconds(5)));
    // The result shows on the panel's own display, where the musician looks, and stays.
    QTest::qWait(1500);
    EXPECT_EQ(Shows("LCDMidiPort"),
              QStringList({QStringLiteral("Instrument found"), Window->Port().MidiOutDevice()}));
    PressBackground();
    EXPECT_EQ(Shows("LCDMidiPort"),
              QStringList({Window->Port().MidiInDevice(), Window->Port().MidiOutDevice()}));
    // Ten is the search's request and the nine start-up messages. The exchange ends with the same
    // bytes as the search's request, so without the count the check of the last message could pass
    // too early.
    ASSERT_TRUE(
        WaitFor([&] { return Window->SystemSetup().Receiving == false && Heard.Count() >= 10; },
                std::chrono::seconds(5)));
    EXPECT_EQ(Heard.Copy().back(), SystemRequest())
        << "the start-up exchange ends with its request";
}

} // namespace
} // namespace sonvirelle::testing
