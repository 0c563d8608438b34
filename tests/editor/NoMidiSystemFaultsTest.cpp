/*
 * Starts the main window with the JACK interface chosen, a server name that does not exist and a
 * stored device that is absent, then checks that editing still works. A bank send must fail at
 * once with a message, while a receive locks the window until its time-out and leaves the bank as
 * it was. Choosing the built-in emulator as output then lets the same send start. The fixture
 * changes process-wide environment variables, so it restores the server name on the way out.
 */
#include "AreaTestSupport.h"
#include "BankArea.h"
#include "CommonArea.h"
#include "PreferencesArea.h"

#include "BuiltInEmulatorBackend.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"

#include <QTreeWidget>

#include <cstdlib>
#include <string>

namespace sonvirelle::testing {
namespace {

// The window on a machine with no MIDI system at all, like a CI runner: the JACK server it is
// told to use does not run, and the device stored last time is gone.
class NoMidiSystem : public AreaWindowTest<CommonArea, BankArea, PreferencesArea> {
protected:
    // Copied out of the environment, because the pointer from getenv may become invalid once
    // setenv replaces the variable. HadServer tells a variable that was unset from one that was
    // set to an empty text.
    std::string SavedServer;
    bool HadServer = false;

    // Replaces the base class's set-up instead of extending it, since the variables and the stored
    // device have to be in place before the window is constructed.
    void SetUp() override {
        if (const char* server = std::getenv("JACK_DEFAULT_SERVER")) {
            SavedServer = server;
            HadServer = true;
        }
        ::setenv("JACK_DEFAULT_SERVER", ("sonvirelle-absent-" + std::to_string(::getpid())).c_str(),
                 1);
        ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
        StoreDevices(QStringLiteral("zq4n:zq4n"));
        EditorEnvironment environment;
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Window = std::make_unique<TMainWindow>(environment);
        Window->AddArea(std::make_unique<CommonArea>(Window->Context()));
        Window->AddArea(std::make_unique<BankArea>(Window->Context()));
        Window->AddArea(std::make_unique<PreferencesArea>(Window->Context()));
        ShowWhenCreated(*Window);
        AfterStartupStatus();
    }
    void TearDown() override {
        // The base class tears down first, while the variables still hold the values the window
        // was started with.
        AreaWindowTest::TearDown();
        if (HadServer) {
            ::setenv("JACK_DEFAULT_SERVER", SavedServer.c_str(), 1);
        } else {
            ::unsetenv("JACK_DEFAULT_SERVER");
        }
        ::unsetenv("SONVIRELLE_MIDI_API");
    }

    // Copies every slot of the bank, so a later comparison catches a change anywhere in it and not
    // just in the performance on show.
    std::vector<PerformanceRecord> BankA() {
        std::vector<PerformanceRecord> records(BankSize);
        for (int slot = 0; slot < BankSize; ++slot) {
            Bank().CopyOut(slot, records[static_cast<std::size_t>(slot)]);
        }
        return records;
    }
};

TEST_F(NoMidiSystem, EditingWorksAndBankTransfersSayWhyNothingWasExchanged) {
    EXPECT_FALSE(Window->Port().InputOpen());
    EXPECT_FALSE(Window->Port().OutputOpen());
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();

    TurnKnob("PotiMainPortaTm", 77);
    EXPECT_EQ(Get<TVurxPoti>("PotiMainPortaTm").Position(), 77);
    const std::vector<PerformanceRecord> edited = BankA();

    Click("BtnPageBank");
    Click("BtnBEBankSendUsr1");
    // With no output open the send is refused straight away, so the window is enabled again as
    // soon as the click returns.
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(Prompts.Errors,
              QStringList(QStringLiteral("No MIDI output device is open: the bank was not sent.")));

    Prompts.Errors.clear();
    Click("BtnBEBankRecvUsr1");
    // Unlike the send, the receive starts and waits for an answer, keeping the window disabled
    // meanwhile. With no input none can come, so it has to end by its own time-out within the 3
    // seconds allowed here.
    EXPECT_FALSE(Window->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(3)));
    EXPECT_EQ(Prompts.Errors,
              QStringList(QStringLiteral("Receive-error: Midi data-receive-timeout !")));
    // The failed receive must not have overwritten anything, including the portamento time of 77
    // set before.
    EXPECT_EQ(BankA(), edited);

    // The built-in emulator is what there is to choose, and choosing it makes a send work.
    Click("BtnGlobalPrefs");
    EXPECT_EQ(ClickAndPick("BtnPrefsMidiOut", 1), 1);
    EXPECT_EQ(Window->Port().MidiOutDevice(), QString::fromLatin1(BuiltInEmulatorName));
    EXPECT_TRUE(Window->Port().OutputOpen());
    Click("BtnPrefsDone");
    Prompts.Errors.clear();
    Click("BtnBEBankSendUsr1");
    // A disabled window is the sign that the transfer is under way; the refused send above left it
    // enabled.
    EXPECT_FALSE(Window->isEnabled()) << "the send runs";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

} // namespace
} // namespace sonvirelle::testing
