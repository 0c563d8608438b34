#include "DataPaths.h"

#include <QStandardPaths>

namespace sonvirelle::DataPaths {

namespace {

// A name in the maker's folder of a standard location, as the files have always been named.
QString InMakersFolder(QStandardPaths::StandardLocation location, const QString& name) {
    return QStandardPaths::writableLocation(location) + QStringLiteral("/Orvanto/") + name;
}

} // namespace

QString DataFolder() {
    // Without a home there is nowhere to keep anything: none rather than a folder in "/".
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty()) {
        return {};
    }
    return InMakersFolder(QStandardPaths::GenericDataLocation, QStringLiteral("Sonvirelle"));
}

QString SessionFolder() {
    return DataFolder() + QStringLiteral("/session");
}

QString BackupFolder() {
    return DataFolder() + QStringLiteral("/backups");
}

QString LibraryPath() {
    return DataFolder() + QStringLiteral("/library.sqlite");
}

QString KnownUserBanksPath() {
    return DataFolder() + QStringLiteral("/known-user-banks.json");
}

QString PreferencesPath() {
    return InMakersFolder(QStandardPaths::GenericConfigLocation, QStringLiteral("Sonvirelle.conf"));
}

QString ControllerMappingsPath() {
    return InMakersFolder(QStandardPaths::GenericConfigLocation,
                          QStringLiteral("Sonvirelle-controllers.json"));
}

} // namespace sonvirelle::DataPaths
