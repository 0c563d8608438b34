#include "LibraryStore.h"

#include "ValueTables.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <array>
#include <atomic>
#include <unordered_map>

namespace sonvirelle {

namespace {

// Each entry takes the schema from the version before it to its own (entry 0 makes version 1).
// A new version adds an entry; entries already shipped never change.
const std::vector<QStringList>& UpgradeSteps() {
    static const std::vector<QStringList> steps = {
        {
            QStringLiteral(
                "CREATE TABLE performances(id INTEGER PRIMARY KEY, hash BLOB NOT NULL UNIQUE,"
                " data BLOB NOT NULL, name TEXT NOT NULL, category INTEGER NOT NULL,"
                " category_name TEXT NOT NULL, tags TEXT NOT NULL DEFAULT '',"
                " favourite INTEGER NOT NULL DEFAULT 0, note TEXT NOT NULL DEFAULT '',"
                " first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL,"
                " last_place TEXT NOT NULL, last_slot INTEGER NOT NULL)"),
            // One index per sort order, holding the filters too: a search walks one of them
            // in order and reads no rows.
            QStringLiteral("CREATE INDEX performances_name ON performances(name COLLATE NOCASE,"
                           " id, favourite, category)"),
            QStringLiteral("CREATE INDEX performances_category ON performances(category,"
                           " name COLLATE NOCASE, id, favourite)"),
            QStringLiteral("CREATE INDEX performances_seen ON performances(last_seen, id,"
                           " favourite, category)"),
            QStringLiteral(
                "CREATE TABLE sources(id INTEGER PRIMARY KEY,"
                " performance INTEGER NOT NULL REFERENCES performances(id) ON DELETE CASCADE,"
                " place TEXT NOT NULL, slot INTEGER NOT NULL, how INTEGER NOT NULL,"
                " seen INTEGER NOT NULL, UNIQUE(performance, place, slot))"),
            // The text indexes keep no copy of the text; triggers keep them in step.
            QStringLiteral("CREATE VIRTUAL TABLE performance_text USING fts5(name, category_name,"
                           " tags, note, content='performances', content_rowid='id',"
                           " prefix='1 2 3')"),
            QStringLiteral("CREATE TRIGGER performances_ai AFTER INSERT ON performances BEGIN"
                           " INSERT INTO performance_text(rowid, name, category_name, tags, note)"
                           " VALUES (new.id, new.name, new.category_name, new.tags, new.note);"
                           " END"),
            QStringLiteral("CREATE TRIGGER performances_ad AFTER DELETE ON performances BEGIN"
                           " INSERT INTO performance_text(performance_text, rowid, name,"
                           " category_name, tags, note) VALUES ('delete', old.id, old.name,"
                           " old.category_name, old.tags, old.note); END"),
            QStringLiteral("CREATE TRIGGER performances_au AFTER UPDATE OF name, category_name,"
                           " tags, note ON performances BEGIN"
                           " INSERT INTO performance_text(performance_text, rowid, name,"
                           " category_name, tags, note) VALUES ('delete', old.id, old.name,"
                           " old.category_name, old.tags, old.note);"
                           " INSERT INTO performance_text(rowid, name, category_name, tags, note)"
                           " VALUES (new.id, new.name, new.category_name, new.tags, new.note);"
                           " END"),
            QStringLiteral("CREATE VIRTUAL TABLE source_text USING fts5(place,"
                           " content='sources', content_rowid='id', prefix='1 2 3')"),
            QStringLiteral("CREATE TRIGGER sources_ai AFTER INSERT ON sources BEGIN"
                           " INSERT INTO source_text(rowid, place) VALUES (new.id, new.place);"
                           " END"),
            QStringLiteral("CREATE TRIGGER sources_ad AFTER DELETE ON sources BEGIN"
                           " INSERT INTO source_text(source_text, rowid, place)"
                           " VALUES ('delete', old.id, old.place); END"),
        },
    };
    return steps;
}

constexpr const char* EntryColumns =
    "id, data, name, category, tags, favourite, note, first_seen, last_seen, last_place, last_slot";

LibraryEntry EntryFrom(const QSqlQuery& query) {
    LibraryEntry entry;
    entry.Id = query.value(0).toLongLong();
    const QByteArray data = query.value(1).toByteArray();
    std::copy_n(data.constData(), std::min<qsizetype>(data.size(), PerfSize), entry.Record.begin());
    entry.Name = query.value(2).toString();
    entry.Category = query.value(3).toInt();
    entry.Tags = query.value(4).toString();
    entry.Favourite = query.value(5).toBool();
    entry.Note = query.value(6).toString();
    entry.FirstSeen = query.value(7).toLongLong();
    entry.LastSeen = query.value(8).toLongLong();
    entry.LastPlace = query.value(9).toString();
    entry.LastSlot = query.value(10).toInt();
    return entry;
}

QString NameOf(const PerformanceRecord& record) {
    return QString::fromLatin1(reinterpret_cast<const char*>(record.data()), NameLength).trimmed();
}

QString CategoryName(int category) {
    const ValueTable& categories = Categories();
    return category >= 0 && category < static_cast<int>(categories.size())
               ? QString::fromStdString(categories[static_cast<std::size_t>(category)])
               : QString();
}

// The index a sort walks, and its order.
std::pair<QString, QString> OrderBy(LibrarySort sort) {
    switch (sort) {
    case LibrarySort::Category:
        return {QStringLiteral("performances_category"),
                QStringLiteral("category, name COLLATE NOCASE, id")};
    case LibrarySort::LastSeen:
        return {QStringLiteral("performances_seen"), QStringLiteral("last_seen DESC, id DESC")};
    case LibrarySort::Name:
        break;
    }
    return {QStringLiteral("performances_name"), QStringLiteral("name COLLATE NOCASE, id")};
}

QString NewConnectionName() {
    static std::atomic<int> next{0};
    return QStringLiteral("sonvirelle-library-%1").arg(next++);
}

} // namespace

QString SeenHowName(SeenHow how) {
    static const std::array<QString, 5> names = {
        QStringLiteral("loaded"), QStringLiteral("received"), QStringLiteral("saved"),
        QStringLiteral("sent"), QStringLiteral("imported")};
    return names[static_cast<std::size_t>(how)];
}

LibraryStore::LibraryStore() : Connection(NewConnectionName()) {}

LibraryStore::~LibraryStore() {
    if (QSqlDatabase::contains(Connection)) {
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
    }
}

bool LibraryStore::Fail(const QString& what, const QString& detail) {
    LastError = detail.isEmpty() ? what : what + QStringLiteral(": ") + detail;
    return false;
}

bool LibraryStore::Exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(Connection, false));
    if (!query.exec(statement)) {
        return Fail(QStringLiteral("The library database cannot be read or written"),
                    query.lastError().databaseText());
    }
    return true;
}

bool LibraryStore::Open(const QString& path, int busyTimeoutMs) {
    Opened = false;
    FilePath = path;
    QSqlDatabase db = QSqlDatabase::contains(Connection)
                          ? QSqlDatabase::database(Connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    if (!db.isValid()) {
        return Fail(QStringLiteral("Qt's SQLite driver is not installed"), QString());
    }
    db.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return Fail(QStringLiteral("The folder of the library cannot be made"),
                    QFileInfo(path).absolutePath());
    }
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        return Fail(QStringLiteral("The library database cannot be opened"),
                    db.lastError().databaseText());
    }
    // A damaged file fails on its first read, which this is; a locked one after the time-out.
    if (!Exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !Exec(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !Exec(QStringLiteral("PRAGMA foreign_keys=ON")) || !Upgrade()) {
        db.close();
        return false;
    }
    Opened = true;
    return true;
}

bool LibraryStore::Upgrade() {
    QSqlDatabase db = QSqlDatabase::database(Connection, false);
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        return Fail(QStringLiteral("The library database cannot be read"),
                    version.lastError().databaseText());
    }
    const int current = version.value(0).toInt();
    version.finish();
    if (current > SchemaVersion) {
        return Fail(QStringLiteral("The library database was made by a newer version of the "
                                   "program (schema %1, this one reads up to %2)")
                        .arg(current)
                        .arg(SchemaVersion),
                    QString());
    }
    for (int step = current; step < SchemaVersion; ++step) {
        if (!db.transaction()) {
            return Fail(QStringLiteral("The library database cannot be upgraded"),
                        db.lastError().databaseText());
        }
        for (const QString& statement : UpgradeSteps()[static_cast<std::size_t>(step)]) {
            if (!Exec(statement)) {
                db.rollback();
                return false;
            }
        }
        if (!Exec(QStringLiteral("PRAGMA user_version=%1").arg(step + 1)) || !db.commit()) {
            db.rollback();
            return Fail(QStringLiteral("The library database cannot be upgraded"), LastError);
        }
    }
    return true;
}

int LibraryStore::Record(std::span<const Sighting> sightings, SeenHow how) {
    if (!Opened) {
        return -1;
    }
    QSqlDatabase db = QSqlDatabase::database(Connection, false);
    if (!db.transaction()) {
        Fail(QStringLiteral("The library database cannot be written"),
             db.lastError().databaseText());
        return -1;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO performances(hash, data, name, category, category_name,"
        " first_seen, last_seen, last_place, last_slot) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery seenAgain(db);
    seenAgain.prepare(QStringLiteral("UPDATE performances SET last_seen = ?, last_place = ?,"
                                     " last_slot = ? WHERE hash = ? RETURNING id"));
    QSqlQuery place(db);
    place.prepare(QStringLiteral(
        "INSERT INTO sources(performance, place, slot, how, seen) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT(performance, place, slot) DO UPDATE SET how = excluded.how,"
        " seen = excluded.seen"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int added = 0;
    const auto failed = [&](const QSqlQuery& query) {
        Fail(QStringLiteral("The library database cannot be written"),
             query.lastError().databaseText());
        db.rollback();
        return -1;
    };
    for (const Sighting& sighting : sightings) {
        if (IsEmptyPerformance(sighting.Record)) {
            continue;
        }
        const QByteArray data(reinterpret_cast<const char*>(sighting.Record.data()), PerfSize);
        const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
        const int category = sighting.Record[8];
        for (const QVariant& value :
             {QVariant(hash), QVariant(data), QVariant(NameOf(sighting.Record)), QVariant(category),
              QVariant(CategoryName(category)), QVariant(now), QVariant(now),
              QVariant(sighting.Place), QVariant(sighting.Slot)}) {
            insert.addBindValue(value);
        }
        if (!insert.exec()) {
            return failed(insert);
        }
        qint64 id = 0;
        if (insert.numRowsAffected() == 1) {
            id = insert.lastInsertId().toLongLong();
            ++added;
        } else {
            for (const QVariant& value : {QVariant(now), QVariant(sighting.Place),
                                          QVariant(sighting.Slot), QVariant(hash)}) {
                seenAgain.addBindValue(value);
            }
            if (!seenAgain.exec() || !seenAgain.next()) {
                return failed(seenAgain);
            }
            id = seenAgain.value(0).toLongLong();
            seenAgain.finish();
        }
        for (const QVariant& value :
             {QVariant(id), QVariant(sighting.Place), QVariant(sighting.Slot),
              QVariant(static_cast<int>(how)), QVariant(now)}) {
            place.addBindValue(value);
        }
        if (!place.exec()) {
            return failed(place);
        }
    }
    if (!db.commit()) {
        Fail(QStringLiteral("The library database cannot be written"),
             db.lastError().databaseText());
        db.rollback();
        return -1;
    }
    return added;
}

QString LibraryStore::MatchExpression(const QString& word) {
    QString quoted = word;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QStringLiteral("\"*");
}

std::vector<qint64> LibraryStore::SearchIds(const LibraryQuery& query) {
    std::vector<qint64> ids;
    if (!Opened) {
        return ids;
    }
    QStringList words;
    for (const QString& word : query.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word of punctuation alone matches no indexed word and would be an empty phrase.
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
            words.append(MatchExpression(word));
        }
    }
    // The sort's index is walked in order (it holds the filters as well) and each id checked
    // against the ids the text index found: a lookup of every found row would cost more.
    const auto [index, order] = OrderBy(query.Sort);
    QString sql = QStringLiteral("SELECT id FROM performances INDEXED BY %1 WHERE 1").arg(index);
    if (query.FavouritesOnly) {
        sql += QStringLiteral(" AND favourite = 1");
    }
    if (query.Category >= 0) {
        sql += QStringLiteral(" AND category = ?");
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        sql += QStringLiteral(
            " AND id IN (SELECT rowid FROM performance_text WHERE performance_text MATCH ?"
            " UNION SELECT performance FROM sources WHERE id IN"
            " (SELECT rowid FROM source_text WHERE source_text MATCH ?))");
    }
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(order);
    const QSqlDatabase db = QSqlDatabase::database(Connection, false);
    QSqlQuery select(db);
    select.setForwardOnly(true);
    select.prepare(sql);
    if (query.Category >= 0) {
        select.addBindValue(query.Category);
    }
    for (const QString& word : words) {
        select.addBindValue(word);
        select.addBindValue(word);
    }
    select.addBindValue(query.Limit);
    if (!select.exec()) {
        Fail(QStringLiteral("The library cannot be searched"), select.lastError().databaseText());
        return ids;
    }
    while (select.next()) {
        ids.push_back(select.value(0).toLongLong());
    }
    return ids;
}

std::vector<LibraryEntry> LibraryStore::Entries(std::span<const qint64> ids) {
    std::vector<LibraryEntry> entries;
    if (!Opened || ids.empty()) {
        return entries;
    }
    QByteArray idList = "[";
    for (const qint64 id : ids) {
        idList += (idList.size() == 1 ? "" : ",") + QByteArray::number(id);
    }
    idList += ']';
    QSqlQuery rows(QSqlDatabase::database(Connection, false));
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("SELECT %1 FROM performances WHERE id IN"
                                " (SELECT value FROM json_each(?))")
                     .arg(QLatin1String(EntryColumns)));
    rows.addBindValue(QString::fromLatin1(idList));
    if (!rows.exec()) {
        Fail(QStringLiteral("The library cannot be read"), rows.lastError().databaseText());
        return entries;
    }
    std::unordered_map<qint64, std::size_t> position;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        position.emplace(ids[i], i);
    }
    entries.resize(ids.size());
    while (rows.next()) {
        LibraryEntry entry = EntryFrom(rows);
        entries[position.at(entry.Id)] = std::move(entry);
    }
    return entries;
}

std::vector<LibraryEntry> LibraryStore::Search(const LibraryQuery& query) {
    return Entries(SearchIds(query));
}

std::optional<LibraryEntry> LibraryStore::Entry(qint64 id) {
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    select.prepare(QStringLiteral("SELECT %1 FROM performances WHERE id = ?")
                       .arg(QLatin1String(EntryColumns)));
    select.addBindValue(id);
    if (!Opened || !select.exec() || !select.next()) {
        return std::nullopt;
    }
    return EntryFrom(select);
}

std::vector<LibrarySource> LibraryStore::Sources(qint64 id) {
    std::vector<LibrarySource> sources;
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    select.prepare(QStringLiteral("SELECT place, slot, how, seen FROM sources"
                                  " WHERE performance = ? ORDER BY seen DESC, id DESC"));
    select.addBindValue(id);
    if (!Opened || !select.exec()) {
        return sources;
    }
    while (select.next()) {
        const int how = std::clamp(select.value(2).toInt(), 0, static_cast<int>(SeenHow::Imported));
        sources.push_back({select.value(0).toString(), select.value(1).toInt(),
                           static_cast<SeenHow>(how), select.value(3).toLongLong()});
    }
    return sources;
}

qint64 LibraryStore::Count() {
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    if (!Opened || !select.exec(QStringLiteral("SELECT count(*) FROM performances")) ||
        !select.next()) {
        return -1;
    }
    return select.value(0).toLongLong();
}

bool LibraryStore::SetColumn(qint64 id, const char* column, const QVariant& value) {
    if (!Opened) {
        return false;
    }
    QSqlQuery update(QSqlDatabase::database(Connection, false));
    update.prepare(
        QStringLiteral("UPDATE performances SET %1 = ? WHERE id = ?").arg(QLatin1String(column)));
    update.addBindValue(value);
    update.addBindValue(id);
    if (!update.exec()) {
        return Fail(QStringLiteral("The library database cannot be written"),
                    update.lastError().databaseText());
    }
    return update.numRowsAffected() == 1;
}

bool LibraryStore::SetTags(qint64 id, const QString& tags) {
    return SetColumn(id, "tags", tags.simplified());
}

bool LibraryStore::SetFavourite(qint64 id, bool favourite) {
    return SetColumn(id, "favourite", favourite ? 1 : 0);
}

bool LibraryStore::SetNote(qint64 id, const QString& note) {
    return SetColumn(id, "note", note);
}

} // namespace sonvirelle
