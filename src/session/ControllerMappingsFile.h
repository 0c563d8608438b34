#pragma once

// The controller mappings the musician made, kept in one small JSON file beside the preferences
// (DataPaths::ControllerMappingsPath()):
//
//   {"version": 1, "mappings": [
//       {"channel": 1, "cc": 74, "parameter": "LFOSpeed", "layer": 1, "mode": "absolute"},
//       {"channel": 1, "nrpn": 1289, "parameter": "FilterCutoff", "layer": "all",
//        "mode": "14-bit"},
//       {"channel": 1, "cc": 1, "parameter": "KnobValue", "index": 3, "mode": "relative"},
//       {"channel": 16, "cc": 64, "action": "NextPerformance"}]}
//
// `parameter` is the catalogue name, `layer` 1..4 or "all" for layer parameters, `index` for
// the parameters with a slot or knob number; `mode` is absolute, relative (two's complement),
// relative-offset64 or 14-bit. A file that cannot be read as such is set aside under a new name,
// never deleted, and the editor goes on with no mappings. An entry this version does not
// understand (a parameter of a later version) is kept in the file as it stands.

#include "ControllerMap.h"

#include <QJsonArray>
#include <QString>

#include <vector>

namespace sonvirelle {

class ControllerMappingsFile {
public:
    static constexpr int Version = 1;

    explicit ControllerMappingsFile(QString path);
    // DataPaths::ControllerMappingsPath().
    static QString DefaultPath();

    struct Loaded {
        std::vector<ControllerMapping> Mappings;
        // Empty, or the one message the musician sees: why the file was not used, and where
        // it now lies.
        QString Problem;
    };
    // Reads the file; a missing one holds no mappings.
    Loaded Load();
    // Writes the mappings atomically, with the entries Load kept; false when that failed.
    bool Save(const std::vector<ControllerMapping>& mappings) const;

    const QString& Where() const { return Path; }

private:
    QString SetAside() const;

    QString Path;
    QJsonArray Kept;
    // Written by a later version, unreadable, or damaged and still in place: never written over.
    bool LeaveAlone = false;
};

} // namespace sonvirelle
