/*
 * Translates controller mappings to and from JSON without losing entries it cannot use. Load sorts
 * the entries into usable mappings and Kept, the raw JSON of the rest, and sets LeaveAlone when
 * the file on disk must not be replaced. Save depends on both, so Load has to run first: otherwise
 * Save would replace an existing file with nothing but the mappings passed in.
 */
#include "ControllerMappingsFile.h"

#include "DataPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace sonvirelle {

namespace {

const QString VersionKey = QStringLiteral("version");
const QString MappingsKey = QStringLiteral("mappings");
const QString ChannelKey = QStringLiteral("channel");
const QString CcKey = QStringLiteral("cc");
const QString NrpnKey = QStringLiteral("nrpn");
const QString ParameterKey = QStringLiteral("parameter");
const QString LayerKey = QStringLiteral("layer");
const QString IndexKey = QStringLiteral("index");
const QString ModeKey = QStringLiteral("mode");
const QString ActionKey = QStringLiteral("action");
const QString AllLayers = QStringLiteral("all");

std::string Utf8(const QJsonValue& value) {
    return value.toString().toStdString();
}

// A whole number, or -1.
int Number(const QJsonValue& value) {
    // Text, a missing value and a fraction such as 1.5 all end as -1.
    const double number = value.toDouble(-1);
    return value.isDouble() && number == static_cast<int>(number) ? static_cast<int>(number) : -1;
}

// An action takes precedence: when the key is present, parameter, layer and index are not read,
// and an unknown action name rejects the entry.
std::optional<ControllerTarget> TargetFrom(const QJsonObject& entry) {
    if (entry.contains(ActionKey)) {
        const auto action = ActionFromName(Utf8(entry[ActionKey]));
        return action ? std::optional<ControllerTarget>(*action) : std::nullopt;
    }
    const QJsonValue layer = entry[LayerKey];
    const bool all = layer.toString() == AllLayers;
    // For "all" the number comes out as -1 but is not used. A missing or fractional index reaches
    // MakeParameterTarget as 0.
    const int index = entry.contains(LayerKey) ? Number(layer) : Number(entry[IndexKey]);
    const auto target =
        MakeParameterTarget(Utf8(entry[ParameterKey]), all ? 0 : std::max(index, 0), all);
    return target ? std::optional<ControllerTarget>(*target) : std::nullopt;
}

std::optional<ControllerMapping> MappingFrom(const QJsonValue& value) {
    const QJsonObject entry = value.toObject();
    const bool nrpn = entry.contains(NrpnKey);
    const ControllerSource source{Number(entry[ChannelKey]), nrpn,
                                  Number(entry[nrpn ? NrpnKey : CcKey])};
    // A missing mode means Absolute, but an unknown mode name leaves this empty and rejects the
    // entry, so that it is kept as it stands instead of being changed to another mode.
    const auto mode = entry.contains(ModeKey) ? ModeFromName(Utf8(entry[ModeKey]))
                                              : std::optional(ControllerMode::Absolute);
    const auto target = TargetFrom(entry);
    // An entry naming both a cc and an nrpn is rejected, since it does not say which of the two is
    // the source.
    if (!IsValidSource(source) || !mode || !target || (entry.contains(CcKey) && nrpn)) {
        return std::nullopt;
    }
    return ControllerMapping{source, *mode, *target};
}

QJsonObject ToJson(const ControllerMapping& mapping) {
    QJsonObject entry{{ChannelKey, mapping.Source.Channel},
                      {mapping.Source.Nrpn ? NrpnKey : CcKey, mapping.Source.Number}};
    // Returns before the mode is written, so an action saved here reads back as Absolute.
    if (const auto* action = std::get_if<ControllerAction>(&mapping.Target)) {
        entry[ActionKey] = QString::fromUtf8(ActionName(*action));
        return entry;
    }
    const auto& target = std::get<ParameterTarget>(mapping.Target);
    const ParameterDescriptor& row = Describe(target.Parameter);
    entry[ParameterKey] = QString::fromUtf8(row.name);
    // The scope picks the key, matching what TargetFrom reads: a layer or "all" under one, a slot
    // number under the other. Parameters of other scopes get neither.
    if (row.scope == Scope::Layer) {
        entry[LayerKey] = target.AllLayers ? QJsonValue(AllLayers) : QJsonValue(target.Index);
    } else if (row.scope == Scope::CommonIndexed) {
        entry[IndexKey] = target.Index;
    }
    entry[ModeKey] = QString::fromUtf8(ModeName(mapping.Mode));
    return entry;
}

} // namespace

ControllerMappingsFile::ControllerMappingsFile(QString path) : Path(std::move(path)) {}

QString ControllerMappingsFile::DefaultPath() {
    return DataPaths::ControllerMappingsPath();
}

ControllerMappingsFile::Loaded ControllerMappingsFile::Load() {
    // Start afresh, so that a second Load neither doubles the kept entries nor stays barred from
    // saving by an earlier failure.
    Kept = {};
    LeaveAlone = false;
    Loaded loaded;
    QFile file(Path);
    if (!file.exists()) {
        // No problem is reported and LeaveAlone stays false, so the first Save can create the
        // file.
        return loaded;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LeaveAlone = true;
        loaded.Problem = QStringLiteral("The controller mappings in %1 cannot be read (%2); the "
                                        "editor goes on without them.")
                             .arg(QDir::toNativeSeparators(Path), file.errorString());
        return loaded;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before SetAside may rename it, because some platforms refuse to rename an open file.
    file.close();
    const QJsonObject root = document.object();
    const int version = Number(root[VersionKey]);
    // Must come before the damage check: a later format might have no mappings array and would
    // then be set aside as damaged. A missing version counts as -1 and falls through to that
    // check.
    if (error.error == QJsonParseError::NoError && version > Version) {
        LeaveAlone = true;
        loaded.Problem = QStringLiteral("The controller mappings in %1 were written by a newer "
                                        "version of Sonvirelle; they are left as they are and "
                                        "not used.")
                             .arg(QDir::toNativeSeparators(Path));
        return loaded;
    }
    if (error.error != QJsonParseError::NoError || !document.isObject() || version != Version ||
        !root[MappingsKey].isArray()) {
        const QString aside = SetAside();
        loaded.Problem =
            aside.isEmpty()
                ? QStringLiteral("The controller mappings file %1 is damaged and could not be "
                                 "set aside; the editor goes on without mappings.")
                      .arg(QDir::toNativeSeparators(Path))
                : QStringLiteral("The controller mappings file was damaged. It was set aside as "
                                 "%1; the editor goes on without mappings.")
                      .arg(QDir::toNativeSeparators(aside));
        // The damaged file still lies at Path, so saving is barred to keep it from being
        // overwritten. Once it has been moved away, Save may write a new one.
        if (aside.isEmpty()) {
            LeaveAlone = true;
        }
        return loaded;
    }
    for (const QJsonValue& entry : root[MappingsKey].toArray()) {
        if (const auto mapping = MappingFrom(entry)) {
            loaded.Mappings.push_back(*mapping);
        } else {
            Kept.append(entry);
        }
    }
    return loaded;
}

bool ControllerMappingsFile::Save(const std::vector<ControllerMapping>& mappings) const {
    if (LeaveAlone || !QDir().mkpath(QFileInfo(Path).absolutePath())) {
        return false;
    }
    // Kept entries come first and the current mappings after them, so entries can change places in
    // the file.
    QJsonArray entries = Kept;
    for (const ControllerMapping& mapping : mappings) {
        entries.append(ToJson(mapping));
    }
    const QJsonObject root{{VersionKey, Version}, {MappingsKey, entries}};
    QSaveFile file(Path);
    // QSaveFile replaces the old file only at commit; if opening or writing fails, commit is not
    // reached and the old file remains.
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
}

QString ControllerMappingsFile::SetAside() const {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.damaged-%2").arg(Path, stamp);
    // The stamp is only exact to the second, so further files in the same second get -2, -3 and so
    // on.
    for (int number = 2; QFileInfo::exists(aside); ++number) {
        aside = QStringLiteral("%1.damaged-%2-%3").arg(Path, stamp).arg(number);
    }
    // QFile::rename does not overwrite an existing file; an empty result tells Load that the file
    // was not moved.
    return QFile::rename(Path, aside) ? aside : QString();
}

} // namespace sonvirelle
