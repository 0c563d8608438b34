#pragma once

#include "PerformanceRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace sonvirelle {

// How a performance came to be seen.
enum class SeenHow { Loaded, Received, Saved, Sent, Imported };

// One sighting of a performance: where (a file's path, or "User-1"/"User-2") and in which slot
// (0..127, or -1 for a file of one performance).
struct Sighting {
    PerformanceRecord Record{};
    QString Place;
    int Slot = -1;
};

struct LibraryEntry {
    qint64 Id = 0;
    PerformanceRecord Record{};
    QString Name;
    int Category = 0;
    QString Tags;
    bool Favourite = false;
    QString Note;
    qint64 FirstSeen = 0; // seconds since 1970
    qint64 LastSeen = 0;
    QString LastPlace;
    int LastSlot = -1;
};

struct LibrarySource {
    QString Place;
    int Slot = -1;
    SeenHow How = SeenHow::Loaded;
    qint64 Seen = 0;
};

enum class LibrarySort { Name, Category, LastSeen };

// A set list as the list of set lists shows it: its name and how many entries it holds.
struct SetListSummary {
    qint64 Id = 0;
    QString Name;
    int Count = 0;
};

// A set list: library entries in the order they are played; an entry may appear more than once.
struct SetList {
    qint64 Id = 0;
    QString Name;
    std::vector<LibraryEntry> Entries;
};

struct LibraryQuery {
    // Words that must each begin a word of the name, category, tags, note or a place the
    // performance was seen in; every entry when empty.
    QString Text;
    bool FavouritesOnly = false;
    int Category = -1; // any when negative
    LibrarySort Sort = LibrarySort::Name;
    int Limit = 1000;
};

// The library's database: one row per distinct performance (its SHA-256 is the key), the places
// it was seen in, and the tags, favourite mark and note the user gives it; a full-text index
// over them. One store is one connection and belongs to the thread that made it; several stores
// may use one file at once (the database is in WAL mode and waits a while for a lock).
class LibraryStore {
public:
    static constexpr int SchemaVersion = 2;

    LibraryStore();
    ~LibraryStore();
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Opens or creates the database and brings its schema up to date. False, with Error() set,
    // when the file is damaged, locked, from a newer program or cannot be made; the file is
    // left as it was.
    bool Open(const QString& path, int busyTimeoutMs = 2000);
    bool IsOpen() const { return Opened; }
    const QString& Error() const { return LastError; }
    const QString& Path() const { return FilePath; }

    // Keeps each sighting in one transaction: a new performance gets a row, a known one a new
    // place or a later time. Empty performances are skipped. Returns how many performances
    // were new, or -1 (Error() set, nothing kept) on failure.
    int Record(std::span<const Sighting> sightings, SeenHow how);

    std::vector<LibraryEntry> Search(const LibraryQuery& query);
    // The same in two steps, for a list that reads its rows as they are shown: the ids found,
    // in order, then the entries of some of them, in the order given.
    std::vector<qint64> SearchIds(const LibraryQuery& query);
    std::vector<LibraryEntry> Entries(std::span<const qint64> ids);
    std::optional<LibraryEntry> Entry(qint64 id);
    std::vector<LibrarySource> Sources(qint64 id);
    // The number of performances kept; -1 on failure.
    qint64 Count();

    bool SetTags(qint64 id, const QString& tags);
    bool SetFavourite(qint64 id, bool favourite);
    bool SetNote(qint64 id, const QString& note);

    // Set lists, by name (names are unique whatever their case). Positions count from 0. A
    // change is one transaction: it fails as a whole, with Error() set, and then changes nothing.
    // A performance that leaves the library leaves every set list with it.
    std::vector<SetListSummary> SetLists();
    std::optional<SetList> ReadSetList(qint64 id);
    std::optional<SetList> FindSetList(const QString& name);
    // The new set list's id; none when the name is empty or taken.
    std::optional<qint64> CreateSetList(const QString& name);
    bool RenameSetList(qint64 id, const QString& name);
    bool DeleteSetList(qint64 id);
    // Puts performances in at a position (at the end when `at` is beyond it).
    bool InsertIntoSetList(qint64 id, int at, std::span<const qint64> performances);
    bool RemoveFromSetList(qint64 id, std::span<const int> positions);
    // Takes the entries at `positions` out and puts them, in their order, before the entry that
    // stood at `before` (at the end when it is beyond it), as a drag of those rows does.
    bool MoveInSetList(qint64 id, std::span<const int> positions, int before);

    // The full-text expression for what the user typed: each word quoted, as a prefix. Words
    // carry no operators of the query language, whatever they contain.
    static QString MatchExpression(const QString& word);

private:
    bool Exec(const QString& statement);
    bool Upgrade();
    bool Fail(const QString& what, const QString& detail);
    bool SetColumn(qint64 id, const char* column, const QVariant& value);
    // The name trimmed, unless it is empty or another list's (not `self`'s) in any case.
    std::optional<QString> ValidSetListName(const QString& name, qint64 self);
    // Reads a set list's order, lets `change` edit it and writes it back, in one transaction.
    bool ChangeSetList(qint64 id, const std::function<bool(std::vector<qint64>&)>& change);
    std::optional<std::vector<qint64>> SetListOrder(qint64 id);

    QString Connection;
    QString FilePath;
    QString LastError;
    bool Opened = false;
};

QString SeenHowName(SeenHow how);

} // namespace sonvirelle
