/*
 * Moves the preferences between a Preferences value and an INI file, one key per field in a single
 * group. Loading never fails: a flag, number or zoom that is absent or breaks its rules gives the
 * default. The overloads that take a QSettings do the work and open the group themselves, so they
 * expect the store at its root; those without one open the user's file for a single call and pass
 * it on.
 */
#include "Preferences.h"

#include "DataPaths.h"

#include <QSettings>

namespace sonvirelle {

namespace {

// Part of the stored format: under another name the values already on disk would not be found.
const QString Group = QStringLiteral("Zq4n");

// A stored flag is a decimal integer, true when not 0; anything else counts as absent.
bool ReadFlag(const QSettings& settings, const QString& name, bool fallback) {
    bool isNumber = false;
    const qlonglong number = settings.value(name).toString().trimmed().toLongLong(&isNumber);
    // "1" and "-3" are true, "0" is false, and "true" or an empty text gives the fallback.
    return isNumber ? number != 0 : fallback;
}

// A stored number in range; anything else counts as absent.
int ReadNumber(const QSettings& settings, const QString& name, int fallback, int maximum) {
    bool isNumber = false;
    const int number = settings.value(name).toString().trimmed().toInt(&isNumber);
    // Out of range means the fallback, not the nearest limit: with a maximum of 10, "11" and "-1"
    // both give the fallback, as does a number too large for an int.
    return isNumber && number >= 0 && number <= maximum ? number : fallback;
}

// A stored zoom is one of the steps; anything else counts as absent.
int ReadZoom(const QSettings& settings, int fallback) {
    const int zoom = ReadNumber(settings, QStringLiteral("Zoom"), fallback, MaxZoom);
    // ReadNumber has checked only 0 to MaxZoom. So 125 passes, 50 fails for being below MinZoom,
    // and 110 fails because 110 % 25 leaves 10.
    return zoom >= MinZoom && zoom % ZoomStep == 0 ? zoom : fallback;
}

QString FlagText(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QSettings UserSettings() {
    // QSettings cannot be copied; returning it straight from the expression builds it in the
    // caller's variable.
    return QSettings(DataPaths::PreferencesPath(), QSettings::IniFormat);
}

} // namespace

Preferences LoadPreferences(QSettings& settings) {
    // The fallbacks come from the member initialisers in the header, so a default is changed there
    // alone.
    const Preferences defaults;
    Preferences loaded;
    settings.beginGroup(Group);
    loaded.MidiInDevice = settings.value(QStringLiteral("MidiInDevice")).toString();
    loaded.MidiOutDevice = settings.value(QStringLiteral("MidiOutDevice")).toString();
    loaded.ControllerInDevice = settings.value(QStringLiteral("ControllerInDevice")).toString();
    loaded.ShowHints = ReadFlag(settings, QStringLiteral("ShowHints"), defaults.ShowHints);
    loaded.LongDelay = ReadFlag(settings, QStringLiteral("LongDelay"), defaults.LongDelay);
    loaded.RandomizeAEG = ReadFlag(settings, QStringLiteral("RandomizeAEG"), defaults.RandomizeAEG);
    loaded.RandomizeFEG = ReadFlag(settings, QStringLiteral("RandomizeFEG"), defaults.RandomizeFEG);
    loaded.RandomizePEG = ReadFlag(settings, QStringLiteral("RandomizePEG"), defaults.RandomizePEG);
    loaded.TransferRetries = ReadNumber(settings, QStringLiteral("TransferRetries"),
                                        defaults.TransferRetries, MaxTransferRetries);
    loaded.BackupBeforeSend =
        ReadFlag(settings, QStringLiteral("BackupBeforeSend"), defaults.BackupBeforeSend);
    loaded.VerifyAfterSend =
        ReadFlag(settings, QStringLiteral("VerifyAfterSend"), defaults.VerifyAfterSend);
    loaded.FindInstrument =
        ReadFlag(settings, QStringLiteral("FindInstrument"), defaults.FindInstrument);
    loaded.RestoreSession =
        ReadFlag(settings, QStringLiteral("RestoreSession"), defaults.RestoreSession);
    loaded.Zoom = ReadZoom(settings, defaults.Zoom);
    // Text that is no number converts to 0 and a negative number is raised to 0, so both read as
    // no set list yet.
    loaded.StageSetList =
        std::max<qint64>(0, settings.value(QStringLiteral("StageSetList")).toLongLong());
    loaded.ExploreLocks = settings.value(QStringLiteral("ExploreLocks")).toString();
    settings.endGroup();
    return loaded;
}

void SavePreferences(const Preferences& preferences, QSettings& settings) {
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("MidiInDevice"), preferences.MidiInDevice);
    settings.setValue(QStringLiteral("MidiOutDevice"), preferences.MidiOutDevice);
    settings.setValue(QStringLiteral("ControllerInDevice"), preferences.ControllerInDevice);
    settings.setValue(QStringLiteral("ShowHints"), FlagText(preferences.ShowHints));
    settings.setValue(QStringLiteral("LongDelay"), FlagText(preferences.LongDelay));
    settings.setValue(QStringLiteral("RandomizeAEG"), FlagText(preferences.RandomizeAEG));
    settings.setValue(QStringLiteral("RandomizeFEG"), FlagText(preferences.RandomizeFEG));
    settings.setValue(QStringLiteral("RandomizePEG"), FlagText(preferences.RandomizePEG));
    settings.setValue(QStringLiteral("TransferRetries"),
                      QString::number(preferences.TransferRetries));
    settings.setValue(QStringLiteral("BackupBeforeSend"), FlagText(preferences.BackupBeforeSend));
    settings.setValue(QStringLiteral("VerifyAfterSend"), FlagText(preferences.VerifyAfterSend));
    settings.setValue(QStringLiteral("FindInstrument"), FlagText(preferences.FindInstrument));
    settings.setValue(QStringLiteral("RestoreSession"), FlagText(preferences.RestoreSession));
    settings.setValue(QStringLiteral("StageSetList"), QString::number(preferences.StageSetList));
    // The group must be closed before the two calls below, which open it themselves; otherwise
    // their keys would land in a group nested inside it. Their sync also writes out the values set
    // above.
    settings.endGroup();
    SaveZoom(preferences.Zoom, settings);
    SaveExploreLocks(preferences.ExploreLocks, settings);
}

void SaveZoom(int percent, QSettings& settings) {
    settings.beginGroup(Group);
    // Not checked here: a percent that is no zoom step is stored as given, and ReadZoom turns it
    // into the default at the next load.
    settings.setValue(QStringLiteral("Zoom"), QString::number(percent));
    settings.endGroup();
    settings.sync();
}

void SaveExploreLocks(const QString& locks, QSettings& settings) {
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("ExploreLocks"), locks);
    settings.endGroup();
    // Without this the value could wait in memory until QSettings next writes by itself or is
    // destroyed.
    settings.sync();
}

Preferences LoadPreferences() {
    QSettings settings = UserSettings();
    return LoadPreferences(settings);
}

void SavePreferences(const Preferences& preferences) {
    QSettings settings = UserSettings();
    SavePreferences(preferences, settings);
}

void SaveZoom(int percent) {
    QSettings settings = UserSettings();
    SaveZoom(percent, settings);
}

void SaveExploreLocks(const QString& locks) {
    QSettings settings = UserSettings();
    SaveExploreLocks(locks, settings);
}

} // namespace sonvirelle
