/*
 * Turns the preferences into string values in one settings group and back. The overloads without a
 * store open the user's own and pass it to those that take one, so both routes use the same keys
 * and conversions. Loading and saving spell out each key separately, so a renamed key must change
 * in both.
 */
#include "Preferences.h"

#include <QSettings>

namespace sonvirelle {

namespace {

const QString Group = QStringLiteral("Zq4n");

// A stored flag is a decimal integer, true when not 0; anything else counts as absent.
bool ReadFlag(const QSettings& settings, const QString& name, bool fallback) {
    // A missing key reads as an empty string, which fails the conversion just as "true" does, so
    // both give the fallback; " -2 " is trimmed and counts as true.
    bool isNumber = false;
    const qlonglong number = settings.value(name).toString().trimmed().toLongLong(&isNumber);
    return isNumber ? number != 0 : fallback;
}

QString FlagText(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QSettings UserSettings() {
    // QSettings cannot be copied, so it is returned unnamed and built directly in the caller's
    // variable.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvanto"),
                     QStringLiteral("Sonvirelle"));
}

} // namespace

Preferences LoadPreferences(QSettings& settings) {
    const Preferences defaults;
    Preferences loaded;
    settings.beginGroup(Group);
    // Device names have no fallback: a missing key gives an empty string.
    loaded.MidiInDevice = settings.value(QStringLiteral("MidiInDevice")).toString();
    loaded.MidiOutDevice = settings.value(QStringLiteral("MidiOutDevice")).toString();
    loaded.ShowHints = ReadFlag(settings, QStringLiteral("ShowHints"), defaults.ShowHints);
    loaded.LongDelay = ReadFlag(settings, QStringLiteral("LongDelay"), defaults.LongDelay);
    loaded.RandomizeAEG = ReadFlag(settings, QStringLiteral("RandomizeAEG"), defaults.RandomizeAEG);
    loaded.RandomizeFEG = ReadFlag(settings, QStringLiteral("RandomizeFEG"), defaults.RandomizeFEG);
    loaded.RandomizePEG = ReadFlag(settings, QStringLiteral("RandomizePEG"), defaults.RandomizePEG);
    loaded.RestoreSession =
        ReadFlag(settings, QStringLiteral("RestoreSession"), defaults.RestoreSession);
    // Without this the caller's store would stay inside the group, and its later keys would land
    // there.
    settings.endGroup();
    return loaded;
}

void SavePreferences(const Preferences& preferences, QSettings& settings) {
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("MidiInDevice"), preferences.MidiInDevice);
    settings.setValue(QStringLiteral("MidiOutDevice"), preferences.MidiOutDevice);
    settings.setValue(QStringLiteral("ShowHints"), FlagText(preferences.ShowHints));
    settings.setValue(QStringLiteral("LongDelay"), FlagText(preferences.LongDelay));
    settings.setValue(QStringLiteral("RandomizeAEG"), FlagText(preferences.RandomizeAEG));
    settings.setValue(QStringLiteral("RandomizeFEG"), FlagText(preferences.RandomizeFEG));
    settings.setValue(QStringLiteral("RandomizePEG"), FlagText(preferences.RandomizePEG));
    settings.setValue(QStringLiteral("RestoreSession"), FlagText(preferences.RestoreSession));
    settings.endGroup();
    // Writes the values out now instead of waiting until the store is destroyed.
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

} // namespace sonvirelle
