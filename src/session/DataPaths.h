#pragma once

// Every file and folder the editor and the command-line tool keep for the musician, computed here
// and nowhere else. The places never change between versions: a musician's session, backups,
// library and settings must be found after an update.
//
//   $XDG_DATA_HOME/Orvanto/Sonvirelle/       (~/.local/share/... when it is not set)
//       session/  backups/  library.sqlite  known-user-banks.json  editor.lock
//   $XDG_CONFIG_HOME/Orvanto/                (~/.config/... when it is not set)
//       Sonvirelle.conf  Sonvirelle-controllers.json
//
// Each is computed from the environment at the call, so a test or a script that points
// XDG_DATA_HOME or XDG_CONFIG_HOME elsewhere moves all of them together.

#include <QString>

namespace sonvirelle::DataPaths {

// The folder of everything the program writes but the settings.
QString DataFolder();
QString SessionFolder();
QString BackupFolder();
QString LibraryPath();
QString KnownUserBanksPath();

// The preferences (an INI file, group "Zq4n").
QString PreferencesPath();
// The controller mappings (JSON).
QString ControllerMappingsPath();

} // namespace sonvirelle::DataPaths
