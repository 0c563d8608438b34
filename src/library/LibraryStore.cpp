/*
 * Keeps performances in an SQLite database, one row per distinct content, together with the places
 * they were seen in, the user's notes on them and the set lists that name them. Open has to
 * succeed first: it configures the connection, brings the schema up to date and sets Opened,
 * without which the public methods return an empty or failed result. Record writes batches,
 * SearchIds finds ids in sorted order and Entries turns ids into full rows. Edits of a set list's
 * entries go through ChangeSetList, which rewrites the list in one transaction. Failures leave
 * their text in LastError through Fail.
 */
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
    // The index of an entry is the version it starts from: a new file at version 0 runs both
    // entries, a file at version 1 only the second. The full-text delete commands must be given
    // exactly the old text, or the index keeps stale words, hence the old.* values in the
    // triggers. The sources table has no update trigger because Record changes only how and seen
    // there, not the indexed place.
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
        {
            // Set lists. An entry names a performance, never a copy of it; a performance that
            // leaves the library leaves its set lists too, so no entry points at nothing.
            QStringLiteral("CREATE TABLE set_lists(id INTEGER PRIMARY KEY,"
                           " name TEXT NOT NULL UNIQUE COLLATE NOCASE)"),
            QStringLiteral(
                "CREATE TABLE set_list_entries("
                " set_list INTEGER NOT NULL REFERENCES set_lists(id) ON DELETE CASCADE,"
                " position INTEGER NOT NULL,"
                " performance INTEGER NOT NULL REFERENCES performances(id) ON DELETE CASCADE,"
                " PRIMARY KEY(set_list, position)) WITHOUT ROWID"),
            QStringLiteral(
                "CREATE INDEX set_list_entries_performance ON set_list_entries(performance)"),
        },
    };
    return steps;
}

// EntryFrom reads these columns by number, so the order here and the indexes there must change
// together.
constexpr const char* EntryColumns =
    "id, data, name, category, tags, favourite, note, first_seen, last_seen, last_place, last_slot";

LibraryEntry EntryFrom(const QSqlQuery& query) {
    LibraryEntry entry;
    entry.Id = query.value(0).toLongLong();
    const QByteArray data = query.value(1).toByteArray();
    // The length is capped at PerfSize, so a stored blob of another size can neither overrun the
    // record nor be read past its own end.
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

// The name is the first NameLength bytes of the record. Padding spaces are trimmed, so they affect
// neither the sort nor the search.
QString NameOf(const PerformanceRecord& record) {
    return QString::fromLatin1(reinterpret_cast<const char*>(record.data()), NameLength).trimmed();
}

// This text is stored beside the category number so that the full-text index can find a
// performance by its category's name. An index outside the table gives an empty string.
QString CategoryName(int category) {
    const ValueTable& categories = Categories();
    return category >= 0 && category < static_cast<int>(categories.size())
               ? QString::fromStdString(categories[static_cast<std::size_t>(category)])
               : QString();
}

// The index a sort walks, and its order.
std::pair<QString, QString> OrderBy(LibrarySort sort) {
    // The index names must match those created in UpgradeSteps, since SearchIds forces their use.
    // Each order ends in id, so entries with equal names or times keep a fixed order between
    // searches. The last-seen order is the exact reverse of its index, which SQLite can walk
    // backwards without sorting.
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

// Whether every position names an entry of a list of `size`, each at most once.
bool ValidPositions(std::span<const int> positions, std::size_t size) {
    // Sorting puts duplicates side by side, where adjacent_find sees them: {2, 0, 2} becomes {0,
    // 2, 2} and is refused. An empty selection is valid.
    std::vector<int> sorted(positions.begin(), positions.end());
    std::ranges::sort(sorted);
    return std::ranges::adjacent_find(sorted) == sorted.end() &&
           std::ranges::all_of(sorted, [size](int position) {
               return position >= 0 && static_cast<std::size_t>(position) < size;
           });
}

QString NewConnectionName() {
    // Qt looks connections up by name across the whole program, and a connection belongs to the
    // thread that made it. The atomic counter gives stores created on different threads different
    // names, so each works on its own connection.
    static std::atomic<int> next{0};
    return QStringLiteral("sonvirelle-library-%1").arg(next++);
}

} // namespace

QString SeenHowName(SeenHow how) {
    // The array is indexed by the enum's value, and Record stores that same number in the sources
    // table. Reordering SeenHow would change the meaning of rows already written, so new values
    // belong at the end, with a name added here.
    static const std::array<QString, 5> names = {
        QStringLiteral("loaded"), QStringLiteral("received"), QStringLiteral("saved"),
        QStringLiteral("sent"), QStringLiteral("imported")};
    return names[static_cast<std::size_t>(how)];
}

LibraryStore::LibraryStore() : Connection(NewConnectionName()) {}

LibraryStore::~LibraryStore() {
    // No QSqlDatabase handle is held in a variable here: the temporary is gone before
    // removeDatabase runs, as Qt requires of a connection that is being removed. The false
    // argument stops Qt from opening the database just to close it.
    if (QSqlDatabase::contains(Connection)) {
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
    }
}

// Returns false so that callers can report and leave in one statement, or put it after || as the
// last operand. A later success does not clear LastError, so the text is meaningful only right
// after a call that failed.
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

// Can be called again, also for another path: the named connection is reused and closed first,
// because the file name and connect options take effect only when a connection opens. Opened stays
// false until the last step has worked, so a failed reopening leaves the store unusable and not
// half open.
bool LibraryStore::Open(const QString& path, int busyTimeoutMs) {
    Opened = false;
    FilePath = path;
    QSqlDatabase db = QSqlDatabase::contains(Connection)
                          ? QSqlDatabase::database(Connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    // Without the driver addDatabase still returns an object, but an invalid one, so this is
    // checked before anything is asked of it.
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
    // Ends the read before the upgrade transactions start, so no statement is left active on the
    // connection.
    version.finish();
    if (current > SchemaVersion) {
        return Fail(QStringLiteral("The library database was made by a newer version of the "
                                   "program (schema %1, this one reads up to %2)")
                        .arg(current)
                        .arg(SchemaVersion),
                    QString());
    }
    // Each step commits together with its new version number. If step 2 fails after step 1 has
    // committed, the file stays a valid version 1 and the next opening resumes from there.
    // SchemaVersion must not exceed the number of entries in UpgradeSteps.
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
        // SQLite keeps user_version in the database file and rolls it back with the transaction,
        // so the number cannot run ahead of the tables it describes.
        if (!Exec(QStringLiteral("PRAGMA user_version=%1").arg(step + 1)) || !db.commit()) {
            db.rollback();
            return Fail(QStringLiteral("The library database cannot be upgraded"), LastError);
        }
    }
    return true;
}

// Returns how many performances were new to the library, or -1 on failure. The batch is one
// transaction: a failure at any sighting undoes the earlier ones too. A performance that occurs
// twice in the batch is added once, and its second sighting takes the path of one already known.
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
    // The three statements are prepared once and run again for each sighting. Executing a query
    // restarts its positional binding, so the next addBindValue fills the first placeholder again.
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO performances(hash, data, name, category, category_name,"
        " first_seen, last_seen, last_place, last_slot) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Only the columns of the last sighting change, so tags, favourite and note survive a repeated
    // import. None of them is named in the text index's update trigger, so the index is not
    // rewritten either.
    QSqlQuery seenAgain(db);
    seenAgain.prepare(QStringLiteral("UPDATE performances SET last_seen = ?, last_place = ?,"
                                     " last_slot = ? WHERE hash = ? RETURNING id"));
    // A known place gets a new time and origin instead of a second row, so loading the same bank
    // repeatedly does not lengthen the list of sources.
    QSqlQuery place(db);
    place.prepare(QStringLiteral(
        "INSERT INTO sources(performance, place, slot, how, seen) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT(performance, place, slot) DO UPDATE SET how = excluded.how,"
        " seen = excluded.seen"));
    // One time serves the whole batch, so its sightings share the same last_seen and are ordered
    // among themselves by id.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int added = 0;
    const auto failed = [&](const QSqlQuery& query) {
        // The error text is taken before the rollback, which runs a statement of its own and could
        // replace it.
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
        // The hash covers the full record, including the name. Two performances with the same
        // sound but different names are therefore two rows.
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
        // OR IGNORE affects no row when the hash exists already. lastInsertId would then still
        // hold the id of an earlier insert, which is why the other branch asks for the id by hash.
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
            // Resets the statement after its one row, so that it is not still active at the commit
            // or when the next sighting binds to it.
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

// Makes one typed word a quoted FTS5 prefix phrase, so operators and punctuation in it are taken
// as text. Quotes inside are doubled: 6"op becomes "6""op"*, and pad becomes "pad"*, which finds
// "Padding" too.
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
    // INDEXED BY makes SQLite refuse the statement if the named index cannot serve it, so a schema
    // change that breaks this shows up as a failed search and not as a slow one. The WHERE 1 lets
    // each filter below be added with a plain AND.
    QString sql = QStringLiteral("SELECT id FROM performances INDEXED BY %1 WHERE 1").arg(index);
    if (query.FavouritesOnly) {
        sql += QStringLiteral(" AND favourite = 1");
    }
    if (query.Category >= 0) {
        sql += QStringLiteral(" AND category = ?");
    }
    // Each word must match, but each may match somewhere else: for "pad live", one can be in the
    // name and the other in a file's path. The word is bound twice, once for the performance's own
    // text and once for its places.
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
    // Values are bound by position, so this order must follow the placeholders in the text built
    // above: category, two per word, then the limit. The favourites filter has no placeholder.
    if (query.Category >= 0) {
        select.addBindValue(query.Category);
    }
    for (const QString& word : words) {
        select.addBindValue(word);
        select.addBindValue(word);
    }
    select.addBindValue(query.Limit);
    // A failed search returns the same empty list as one without matches. The failure can be told
    // apart only by the error text.
    if (!select.exec()) {
        Fail(QStringLiteral("The library cannot be searched"), select.lastError().databaseText());
        return ids;
    }
    while (select.next()) {
        ids.push_back(select.value(0).toLongLong());
    }
    return ids;
}

// The result lines up with ids: entry i belongs to ids[i], whatever order the database returns the
// rows in. An id without a row leaves a default entry in its place, while a failure gives an empty
// vector, so a caller can detect failure by comparing sizes. The ids must be distinct, since a
// repeated one is filled only at its first position.
std::vector<LibraryEntry> LibraryStore::Entries(std::span<const qint64> ids) {
    std::vector<LibraryEntry> entries;
    if (!Opened || ids.empty()) {
        return entries;
    }
    // The ids travel as one JSON array, such as [3,17,5], in a single bound value. The statement
    // text stays the same for any number of ids and does not meet SQLite's limit on placeholders.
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
        // The stored number is clamped to the known values before the cast, so a row with an
        // unexpected one still gives a value that SeenHowName can index.
        const int how = std::clamp(select.value(2).toInt(), 0, static_cast<int>(SeenHow::Imported));
        sources.push_back({select.value(0).toString(), select.value(1).toInt(),
                           static_cast<SeenHow>(how), select.value(3).toLongLong()});
    }
    return sources;
}

// Returns -1 when the database is closed or cannot be read, which keeps failure apart from an
// empty library's 0.
qint64 LibraryStore::Count() {
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    if (!Opened || !select.exec(QStringLiteral("SELECT count(*) FROM performances")) ||
        !select.next()) {
        return -1;
    }
    return select.value(0).toLongLong();
}

// A column name cannot be a bound value, so it is put into the statement's text. It must therefore
// be a fixed name from the code, as the three setters pass, and not user input. The result is true
// if the row exists, even when the value was already the same, because SQLite counts matched rows.
// An unknown id gives false without a new error text.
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

std::vector<SetListSummary> LibraryStore::SetLists() {
    std::vector<SetListSummary> lists;
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    // Entries are counted through the performances they name: a library changed by a program
    // that does not keep the references counts none that point at nothing.
    if (!Opened ||
        !select.exec(QStringLiteral("SELECT s.id, s.name, count(p.id) FROM set_lists s"
                                    " LEFT JOIN set_list_entries e ON e.set_list = s.id"
                                    " LEFT JOIN performances p ON p.id = e.performance"
                                    " GROUP BY s.id ORDER BY s.name COLLATE NOCASE, s.id"))) {
        Fail(QStringLiteral("The set lists cannot be read"), select.lastError().databaseText());
        return lists;
    }
    // The left joins keep a list without entries in the result. Its p.id is NULL, which count
    // skips, so it shows 0.
    while (select.next()) {
        lists.push_back(
            {select.value(0).toLongLong(), select.value(1).toString(), select.value(2).toInt()});
    }
    return lists;
}

// Positions used by the editing methods are indexes into this vector, not the stored position
// numbers. ReadSetList builds its entries from the same order, so an index in the list it returns
// can be passed back to RemoveFromSetList or MoveInSetList as long as the list has not changed.
// The caller checks Opened.
std::optional<std::vector<qint64>> LibraryStore::SetListOrder(qint64 id) {
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    select.prepare(QStringLiteral("SELECT e.performance FROM set_list_entries e"
                                  " JOIN performances p ON p.id = e.performance"
                                  " WHERE e.set_list = ? ORDER BY e.position"));
    select.addBindValue(id);
    if (!select.exec()) {
        Fail(QStringLiteral("The set list cannot be read"), select.lastError().databaseText());
        return std::nullopt;
    }
    std::vector<qint64> order;
    while (select.next()) {
        order.push_back(select.value(0).toLongLong());
    }
    return order;
}

std::optional<SetList> LibraryStore::ReadSetList(qint64 id) {
    if (!Opened) {
        return std::nullopt;
    }
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    select.prepare(QStringLiteral("SELECT name FROM set_lists WHERE id = ?"));
    select.addBindValue(id);
    if (!select.exec() || !select.next()) {
        return std::nullopt;
    }
    SetList list{id, select.value(0).toString(), {}};
    select.finish();
    const std::optional<std::vector<qint64>> order = SetListOrder(id);
    if (!order) {
        return std::nullopt;
    }
    // Entries() gives one row per id; an entry played twice is read once.
    std::vector<qint64> distinct = *order;
    std::ranges::sort(distinct);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::unordered_map<qint64, LibraryEntry> read;
    for (LibraryEntry& entry : Entries(distinct)) {
        read.emplace(entry.Id, std::move(entry));
    }
    for (const qint64 performance : *order) {
        // Copied and not moved, because the same performance can come up again later in the list.
        list.Entries.push_back(read[performance]);
    }
    return list;
}

// The name column is declared NOCASE, so the comparison ignores the case of ASCII letters: "live
// set" finds "Live Set". The name is trimmed as it is when a list is created or renamed.
std::optional<SetList> LibraryStore::FindSetList(const QString& name) {
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    select.prepare(QStringLiteral("SELECT id FROM set_lists WHERE name = ?"));
    select.addBindValue(name.trimmed());
    if (!Opened || !select.exec() || !select.next()) {
        return std::nullopt;
    }
    return ReadSetList(select.value(0).toLongLong());
}

// Returns the trimmed name if it is free, and otherwise sets the error that says why not. The list
// with the id self is left out of the comparison, so a list can be renamed from "live" to "Live"
// without colliding with itself.
std::optional<QString> LibraryStore::ValidSetListName(const QString& name, qint64 self) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        Fail(QStringLiteral("A set list needs a name"), QString());
        return std::nullopt;
    }
    QSqlQuery select(QSqlDatabase::database(Connection, false));
    select.prepare(QStringLiteral("SELECT name FROM set_lists WHERE name = ? AND id != ?"));
    select.addBindValue(trimmed);
    select.addBindValue(self);
    if (!select.exec()) {
        Fail(QStringLiteral("The set lists cannot be read"), select.lastError().databaseText());
        return std::nullopt;
    }
    if (select.next()) {
        Fail(QStringLiteral("There is a set list called \"%1\" already")
                 .arg(select.value(0).toString()),
             QString());
        return std::nullopt;
    }
    return trimmed;
}

std::optional<qint64> LibraryStore::CreateSetList(const QString& name) {
    // Generated ids start at 1, so a self of 0 excludes no list from the check. The UNIQUE
    // constraint still guards the insert if another connection takes the name in between.
    const std::optional<QString> valid = Opened ? ValidSetListName(name, 0) : std::nullopt;
    if (!valid) {
        return std::nullopt;
    }
    QSqlQuery insert(QSqlDatabase::database(Connection, false));
    insert.prepare(QStringLiteral("INSERT INTO set_lists(name) VALUES (?)"));
    insert.addBindValue(*valid);
    if (!insert.exec()) {
        Fail(QStringLiteral("The set list cannot be made"), insert.lastError().databaseText());
        return std::nullopt;
    }
    return insert.lastInsertId().toLongLong();
}

bool LibraryStore::RenameSetList(qint64 id, const QString& name) {
    const std::optional<QString> valid = Opened ? ValidSetListName(name, id) : std::nullopt;
    if (!valid) {
        return false;
    }
    QSqlQuery update(QSqlDatabase::database(Connection, false));
    update.prepare(QStringLiteral("UPDATE set_lists SET name = ? WHERE id = ?"));
    update.addBindValue(*valid);
    update.addBindValue(id);
    if (!update.exec()) {
        return Fail(QStringLiteral("The set list cannot be renamed"),
                    update.lastError().databaseText());
    }
    // The update succeeds in SQL even when no list has the id, so the row count decides. Fail
    // returns false, which makes it the result of the expression.
    return update.numRowsAffected() == 1 || Fail(QStringLiteral("No such set list"), QString());
}

// Deletes only the list's own row. Its entries go by the cascade declared in the schema, and the
// performances stay in the library.
bool LibraryStore::DeleteSetList(qint64 id) {
    QSqlQuery remove(QSqlDatabase::database(Connection, false));
    remove.prepare(QStringLiteral("DELETE FROM set_lists WHERE id = ?"));
    remove.addBindValue(id);
    if (!Opened || !remove.exec()) {
        return Fail(QStringLiteral("The set list cannot be deleted"),
                    remove.lastError().databaseText());
    }
    return remove.numRowsAffected() == 1 || Fail(QStringLiteral("No such set list"), QString());
}

// Loads the order, lets change edit it in memory and writes it back, all in one transaction, so
// the list that is replaced is the one that was read. When change returns false the list stays as
// it was, and the error text is whatever change itself has set.
bool LibraryStore::ChangeSetList(qint64 id,
                                 const std::function<bool(std::vector<qint64>&)>& change) {
    if (!Opened) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(Connection, false);
    if (!db.transaction()) {
        return Fail(QStringLiteral("The library database cannot be written"),
                    db.lastError().databaseText());
    }
    const auto failed = [&](const QString& what, const QSqlQuery& query) {
        Fail(what, query.lastError().databaseText());
        db.rollback();
        return false;
    };
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT 1 FROM set_lists WHERE id = ?"));
    exists.addBindValue(id);
    if (!exists.exec() || !exists.next()) {
        db.rollback();
        return Fail(QStringLiteral("No such set list"), QString());
    }
    exists.finish();
    std::optional<std::vector<qint64>> order = SetListOrder(id);
    if (!order) {
        db.rollback();
        return false;
    }
    if (!change(*order)) {
        db.rollback();
        return false;
    }
    // Written anew as a whole: positions stay 0, 1, 2... and an entry whose performance has
    // gone (dropped by a program that does not keep the references) goes with the rewrite.
    QSqlQuery clear(db);
    clear.prepare(QStringLiteral("DELETE FROM set_list_entries WHERE set_list = ?"));
    clear.addBindValue(id);
    if (!clear.exec()) {
        return failed(QStringLiteral("The set list cannot be written"), clear);
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO set_list_entries(set_list, position, performance) VALUES (?, ?, ?)"));
    // The old rows are deleted first because set_list and position form the primary key, and new
    // rows would collide with them. A performance id that is not in the library violates the
    // foreign key here, and the rollback brings the old list back.
    for (std::size_t position = 0; position < order->size(); ++position) {
        insert.addBindValue(id);
        insert.addBindValue(static_cast<qint64>(position));
        insert.addBindValue((*order)[position]);
        if (!insert.exec()) {
            return failed(QStringLiteral("A performance cannot join the set list"), insert);
        }
    }
    if (!db.commit()) {
        db.rollback();
        return Fail(QStringLiteral("The library database cannot be written"),
                    db.lastError().databaseText());
    }
    return true;
}

bool LibraryStore::InsertIntoSetList(qint64 id, int at, std::span<const qint64> performances) {
    return ChangeSetList(id, [&](std::vector<qint64>& order) {
        // A negative index inserts at the front and one past the end appends: in a list of 3, -1
        // becomes 0 and 10 becomes 3.
        const auto where =
            std::clamp<std::size_t>(static_cast<std::size_t>(std::max(at, 0)), 0, order.size());
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(where), performances.begin(),
                     performances.end());
        return true;
    });
}

bool LibraryStore::RemoveFromSetList(qint64 id, std::span<const int> positions) {
    return ChangeSetList(id, [&](std::vector<qint64>& order) {
        if (!ValidPositions(positions, order.size())) {
            return Fail(QStringLiteral("The set list has no such entry"), QString());
        }
        // Entries are marked first and filtered afterwards, so the positions keep their meaning
        // throughout and can come in any order. Removing by position takes out one occurrence of a
        // performance that the list holds twice.
        std::vector<bool> removed(order.size(), false);
        for (const int position : positions) {
            removed[static_cast<std::size_t>(position)] = true;
        }
        std::vector<qint64> kept;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (!removed[i]) {
                kept.push_back(order[i]);
            }
        }
        order = std::move(kept);
        return true;
    });
}

// The index before refers to the list as it is before the move, and the list's size means the end.
// Selected entries keep their order among themselves and end up side by side, even if they were
// apart.
bool LibraryStore::MoveInSetList(qint64 id, std::span<const int> positions, int before) {
    return ChangeSetList(id, [&](std::vector<qint64>& order) {
        if (!ValidPositions(positions, order.size())) {
            return Fail(QStringLiteral("The set list has no such entry"), QString());
        }
        std::vector<int> moving(positions.begin(), positions.end());
        std::ranges::sort(moving);
        const int target = std::clamp(before, 0, static_cast<int>(order.size()));
        std::vector<qint64> taken;
        std::vector<qint64> rest;
        // Counts the entries that stay and lie ahead of the target, which is where the moved ones
        // go in the shortened list. Moving position 0 of A B C D before 3 leaves B C D with
        // insertAt 2, giving B C A D.
        int insertAt = 0;
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            if (std::ranges::binary_search(moving, i)) {
                taken.push_back(order[static_cast<std::size_t>(i)]);
            } else {
                rest.push_back(order[static_cast<std::size_t>(i)]);
                insertAt += i < target ? 1 : 0;
            }
        }
        rest.insert(rest.begin() + insertAt, taken.begin(), taken.end());
        order = std::move(rest);
        return true;
    });
}

bool LibraryStore::SetTags(qint64 id, const QString& tags) {
    // Runs of white space become one space and the ends are trimmed: "  warm   pad " is stored as
    // "warm pad". The update trigger brings the text index in line, so new tags can be searched at
    // once.
    return SetColumn(id, "tags", tags.simplified());
}

bool LibraryStore::SetFavourite(qint64 id, bool favourite) {
    // Stored as 1 or 0, since the search filter compares with favourite = 1. The sort indexes hold
    // this column, and SQLite updates them along with the row.
    return SetColumn(id, "favourite", favourite ? 1 : 0);
}

bool LibraryStore::SetNote(qint64 id, const QString& note) {
    // The note keeps its spaces and line breaks as typed, unlike tags.
    return SetColumn(id, "note", note);
}

} // namespace sonvirelle
