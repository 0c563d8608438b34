/*
 * Checks how preferences are read from and written to a settings file. Most tests work on an INI
 * file in a temporary folder: raw text or a whole Preferences goes in through one QSettings object
 * and is read back through another. They cover the defaults, the text forms accepted for numbers
 * and flags, and the strings that saving produces. The last test uses the overloads that find the
 * user's store themselves.
 */
#include "Preferences.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace sonvirelle {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // Must stay declared before Path, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    QTemporaryDir Folder;
    QString Path = Folder.filePath(QStringLiteral("Sonvirelle.conf"));

    // Writes text just as a hand-edited file would hold it. The settings object is local, so its
    // destructor has passed the value on before Load opens the file.
    void Store(const QString& name, const QVariant& value) {
        QSettings settings(Path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Zq4n/") + name, value);
    }

    Preferences Load() {
        QSettings settings(Path, QSettings::IniFormat);
        return LoadPreferences(settings);
    }
};

TEST_F(PreferencesTest, FirstStartGivesTheDefaults) {
    // Nothing has been stored yet, so each value comes from the defaults and not from the file.
    const Preferences loaded = Load();
    EXPECT_TRUE(loaded.MidiInDevice.isEmpty());
    EXPECT_TRUE(loaded.MidiOutDevice.isEmpty());
    EXPECT_TRUE(loaded.ShowHints);
    EXPECT_FALSE(loaded.LongDelay);
    EXPECT_FALSE(loaded.RandomizeAEG);
    EXPECT_FALSE(loaded.RandomizeFEG);
    EXPECT_FALSE(loaded.RandomizePEG);
    EXPECT_TRUE(loaded.RestoreSession) << "work is protected unless the user says otherwise";
    // The pause follows from LongDelay: 100 without it, and 300 with it in the test of saved
    // values below.
    EXPECT_EQ(TransferPause(loaded), 100);
    EXPECT_EQ(loaded.TransferRetries, 2);
    EXPECT_TRUE(loaded.BackupBeforeSend);
    EXPECT_TRUE(loaded.VerifyAfterSend);
    EXPECT_EQ(loaded.Zoom, 100);
}

TEST_F(PreferencesTest, ZoomReadsAsOneOfTheStepsWithTheDefaultForAnythingElse) {
    // Being inside the range is not enough: 110 lies between 75 and 300 but is no step, so it
    // gives 100. Values outside are not moved to the nearest step either, as 325 gives 100 and not
    // 300. Spaces around the number are ignored.
    const std::pair<const char*, int> cases[] = {
        {"75", 75},   {"300", 300}, {" 150 ", 150}, {"125", 125}, {"50", 100}, {"325", 100},
        {"110", 100}, {"0", 100},   {"-100", 100},  {"1.5", 100}, {"", 100},   {"big", 100}};
    for (const auto& [stored, zoom] : cases) {
        SCOPED_TRACE(stored);
        Store(QStringLiteral("Zoom"), QString::fromLatin1(stored));
        EXPECT_EQ(Load().Zoom, zoom);
    }
}

TEST_F(PreferencesTest, TransferRetriesReadAsASmallDecimalWithTheDefaultForAnythingElse) {
    // The accepted range is 0 to 10. 11 and -1 give the default 2; they are not clamped to 10 and
    // 0.
    const std::pair<const char*, int> cases[] = {{"0", 0},  {"10", 10}, {" 3 ", 3}, {"11", 2},
                                                 {"-1", 2}, {"two", 2}, {"", 2},    {"1.5", 2}};
    for (const auto& [stored, retries] : cases) {
        SCOPED_TRACE(stored);
        Store(QStringLiteral("TransferRetries"), QString::fromLatin1(stored));
        EXPECT_EQ(Load().TransferRetries, retries);
    }
}

TEST_F(PreferencesTest, FlagsReadAsDecimalIntegersWithTheDefaultForAnythingElse) {
    // The two flags have opposite defaults, which tells a fallback from a value that was read:
    // "yes" gives true and false, each flag's own default, while "00" gives false for both and "2"
    // true for both.
    struct Case {
        const char* stored;
        bool showHints; // default true
        bool longDelay; // default false
    };
    const Case cases[] = {
        {"0", false, false}, {"1", true, true},    {"2", true, true},
        {"-1", true, true},  {"00", false, false}, {"yes", true, false},
        {"", true, false},   {"1.5", true, false}, {" 1 ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(QStringLiteral("ShowHints"), QString::fromLatin1(c.stored));
        Store(QStringLiteral("LongDelay"), QString::fromLatin1(c.stored));
        const Preferences loaded = Load();
        EXPECT_EQ(loaded.ShowHints, c.showHints);
        EXPECT_EQ(loaded.LongDelay, c.longDelay);
    }
}

TEST_F(PreferencesTest, SavedValuesAreStringsAndReadBackUnchanged) {
    Preferences saved;
    saved.MidiInDevice = QStringLiteral("Zq4n Emulator (built-in)");
    // The equals sign, the semicolon and the quotes have a meaning of their own in an INI file, so
    // this name comes back whole only if it is escaped.
    saved.MidiOutDevice = QStringLiteral("USB MIDI = Port 2; \"quoted\"");
    saved.ControllerInDevice = QStringLiteral("Keys:Keys MIDI 1 24:0");
    saved.ShowHints = false;
    saved.LongDelay = true;
    saved.RandomizeFEG = true;
    saved.TransferRetries = 0;
    saved.VerifyAfterSend = false;
    saved.RestoreSession = false;
    saved.Zoom = 175;
    saved.ExploreLocks = QStringLiteral("layer2,FilterCutoff");
    {
        // The block ends the life of this object, which writes its values out before the file is
        // opened again.
        QSettings settings(Path, QSettings::IniFormat);
        SavePreferences(saved, settings);
    }
    QSettings raw(Path, QSettings::IniFormat);
    // Flags are stored as "0" and "1" because the reader takes integers. QSettings would write a
    // bool as the word false, which is no number, and ShowHints would come back as its default,
    // true.
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/ShowHints")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/LongDelay")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/RandomizeAEG")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/RestoreSession")), QVariant(QStringLiteral("0")));

    const Preferences loaded = Load();
    EXPECT_EQ(loaded.MidiInDevice, saved.MidiInDevice);
    EXPECT_EQ(loaded.MidiOutDevice, saved.MidiOutDevice);
    EXPECT_EQ(loaded.ControllerInDevice, saved.ControllerInDevice);
    EXPECT_FALSE(loaded.ShowHints);
    EXPECT_TRUE(loaded.LongDelay);
    EXPECT_FALSE(loaded.RandomizeAEG);
    EXPECT_TRUE(loaded.RandomizeFEG);
    EXPECT_FALSE(loaded.RandomizePEG);
    EXPECT_FALSE(loaded.RestoreSession);
    EXPECT_EQ(TransferPause(loaded), 300);
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/TransferRetries")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(loaded.TransferRetries, 0);
    EXPECT_TRUE(loaded.BackupBeforeSend);
    EXPECT_FALSE(loaded.VerifyAfterSend);
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/Zoom")), QVariant(QStringLiteral("175")));
    EXPECT_EQ(loaded.Zoom, 175);
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/ExploreLocks")),
              QVariant(QStringLiteral("layer2,FilterCutoff")));
    EXPECT_EQ(loaded.ExploreLocks, saved.ExploreLocks);
}

TEST_F(PreferencesTest, UserStoreLivesUnderTheConfigurationFolder) {
    // Has to come before the calls without a settings argument, which would otherwise work on the
    // real configuration folder. ASSERT ends the test if the variable cannot be set.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", Folder.path().toLocal8Bit().constData(), 1), 0);
    Preferences saved;
    saved.MidiOutDevice = QStringLiteral("Out A");
    SavePreferences(saved);

    // Opened by its full path, so the place is checked independently of LoadPreferences; a load
    // and a save that agreed on a wrong folder would fail here.
    QSettings raw(Folder.filePath(QStringLiteral("Orvanto/Sonvirelle.conf")), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Zq4n/MidiOutDevice")).toString(), QStringLiteral("Out A"));
    EXPECT_EQ(LoadPreferences().MidiOutDevice, QStringLiteral("Out A"));
}

} // namespace
} // namespace sonvirelle
