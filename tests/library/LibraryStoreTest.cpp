/*
 * Tests the library of performances, a SQLite file that stores each distinct performance once
 * together with the places it was seen. Tests feed it sightings directly through Record, or
 * through files that BankWriter saves and ImportFiles reads, and then look at the result through
 * Search, Sources and Count. Each test works in its own temporary folder, so none depends on what
 * another left behind. The later tests cover stopping an import, including from a second thread,
 * and files that Open must refuse.
 */
#include "LibraryStore.h"
#include "LibraryFixtures.h"
#include "LibraryImport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace sonvirelle {
namespace {

using testing::BankWriter;
using testing::NamedPerformance;

const PerformanceRecord Pad = NamedPerformance("Glass Pd", 12);
const PerformanceRecord Bass = NamedPerformance("Deep Bs", 5);
const PerformanceRecord Piano = NamedPerformance("Grand Pf", 1);
// Has the name and category of Pad but another sound byte, so the store must tell the two apart by
// their data and not by their name.
const PerformanceRecord PadVariant = NamedPerformance("Glass Pd", 12, 9);

class Library : public ::testing::Test {
protected:
    // Declared before Store so that it is destroyed after it: the store is gone before its folder
    // is removed.
    QTemporaryDir Folder;
    LibraryStore Store;

    void SetUp() override { ASSERT_TRUE(Store.Open(Folder.filePath("library.sqlite"))); }

    // Keeps the order the store returned, so comparing with a list checks the sorting as well as
    // the matches.
    QStringList Names(const LibraryQuery& query) {
        QStringList names;
        for (const LibraryEntry& entry : Store.Search(query)) {
            names.append(entry.Name);
        }
        return names;
    }
    QStringList Names(const QString& text) { return Names(LibraryQuery{text}); }
};

// What makes a performance new is its data, not its place. Five sightings give three entries: Pad
// appears in slots 0 and 7, and the zeroed record counts as an empty slot. Record returns only the
// number of new performances, so a known one seen somewhere else returns 0, although its place is
// still added.
TEST_F(Library, KeepsEachPerformanceOnceWithEveryPlaceItWasSeen) {
    const std::vector<Sighting> bank = {{Pad, "/banks/live.SPB", 0},
                                        {Bass, "/banks/live.SPB", 1},
                                        {Pad, "/banks/live.SPB", 7},
                                        {PerformanceRecord{}, "/banks/live.SPB", 8},
                                        {PadVariant, "/banks/live.SPB", 9}};
    EXPECT_EQ(Store.Record(bank, SeenHow::Loaded),
              3); // the empty slot and the second Pad add nothing
    EXPECT_EQ(Store.Count(), 3);
    EXPECT_EQ(Store.Record(bank, SeenHow::Loaded), 0);
    const std::vector<Sighting> sent = {{Pad, "User-1", 3}};
    EXPECT_EQ(Store.Record(sent, SeenHow::Sent), 0);
    EXPECT_EQ(Store.Count(), 3);

    const std::vector<LibraryEntry> pads =
        Store.Search({"glass", false, -1, LibrarySort::LastSeen});
    ASSERT_EQ(pads.size(), 2u);
    // Both variants match "glass", and the test does not rely on which of them comes first.
    const LibraryEntry& pad = pads[0].Record == Pad ? pads[0] : pads[1];
    EXPECT_EQ(pad.Name, "Glass Pd");
    EXPECT_EQ(pad.Category, 12);
    EXPECT_EQ(pad.LastPlace, "User-1");
    EXPECT_EQ(pad.LastSlot, 3);
    std::vector<std::tuple<QString, int, SeenHow>> places;
    // Slot 7 is a place of its own although it added no performance, and recording the same bank
    // twice has not doubled the places.
    for (const LibrarySource& source : Store.Sources(pad.Id)) {
        places.emplace_back(source.Place, source.Slot, source.How);
    }
    // Sources are compared without regard to the order in which they are returned.
    std::ranges::sort(places);
    EXPECT_EQ(places, (std::vector<std::tuple<QString, int, SeenHow>>{
                          {"/banks/live.SPB", 0, SeenHow::Loaded},
                          {"/banks/live.SPB", 7, SeenHow::Loaded},
                          {"User-1", 3, SeenHow::Sent}}));
}

TEST_F(Library, SearchMatchesWordBeginningsAcrossNameCategoryTagsNoteAndPlaces) {
    Store.Record(std::vector<Sighting>{{Pad, "/home/ann/Ambient Pads.SPB", 0},
                                       {Bass, "/home/ann/Live set.SPB", 4},
                                       {Piano, "User-2", 17}},
                 SeenHow::Loaded);
    const qint64 bass = Store.Search({"deep"})[0].Id;
    // The spaces at the ends and the repeated ones between the tags are dropped, as the check of
    // the entry shows.
    ASSERT_TRUE(Store.SetTags(bass, "  dark   wobble "));
    ASSERT_TRUE(Store.SetNote(bass, "from the Tuesday gig"));
    ASSERT_TRUE(Store.SetFavourite(Store.Search({"grand"})[0].Id, true));
    EXPECT_EQ(Store.Entry(bass)->Tags, "dark wobble");

    // Each word typed must begin some word of the entry, whatever its case, and the words may come
    // from different fields. "live deep" takes one from the place and one from the name, while
    // "live glass" fails because Glass Pd was seen in another file. Text with no letters or
    // digits, such as "- * ( ^", leaves no word to match and so lists everything, like an empty
    // search.
    const struct {
        QString text;
        QStringList names;
    } cases[] = {
        {"", {"Deep Bs", "Glass Pd", "Grand Pf"}},
        {"gl", {"Glass Pd"}},
        {"G", {"Deep Bs", "Glass Pd", "Grand Pf"}}, // Deep Bs by the "gig" of its note
        {"piano", {"Grand Pf"}},                    // the category's name
        {"wob", {"Deep Bs"}},                       // a tag
        {"tuesday", {"Deep Bs"}},                   // the note
        {"ambient", {"Glass Pd"}},                  // the file it was seen in
        {"user-2", {"Grand Pf"}},                   // a user bank
        {"live deep", {"Deep Bs"}},                 // every word, from place and name
        {"live glass", {}},
        {"ann spb", {"Deep Bs", "Glass Pd"}},
        // The query language's operators are words like any other.
        {"\"deep", {"Deep Bs"}},
        {"deep OR glass", {}},
        {"NOT", {}},
        {"- * ( ^", {"Deep Bs", "Glass Pd", "Grand Pf"}},
        {"gla*ss", {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text.toStdString());
        EXPECT_EQ(Names(item.text), item.names);
        // An empty list alone would not tell a search without matches from a failed one, so the
        // error text is checked for each row too.
        EXPECT_EQ(Store.Error(), "");
    }
    LibraryQuery favourites;
    favourites.FavouritesOnly = true;
    EXPECT_EQ(Names(favourites), QStringList{"Grand Pf"});
    LibraryQuery bassCategory;
    bassCategory.Category = 5;
    EXPECT_EQ(Names(bassCategory), QStringList{"Deep Bs"});
    LibraryQuery byCategory;
    byCategory.Sort = LibrarySort::Category;
    // Categories sort by number: 1, 5 and 12.
    EXPECT_EQ(Names(byCategory), (QStringList{"Grand Pf", "Deep Bs", "Glass Pd"}));
    // A tag taken away no longer finds it.
    ASSERT_TRUE(Store.SetTags(bass, "clean"));
    // SetTags replaces the old tags, and the search must forget them at the same time.
    EXPECT_EQ(Names("wob"), QStringList{});
}

// Two bank slots, one MIDI bank slot and one single performance make four performances in three
// good files. The two broken files count as done as well, which gives FilesDone 5, and each is
// listed with its path and the message for it.
TEST_F(Library, ImportsAFolderAndReportsTheBrokenFilesAmongTheGoodOnes) {
    QDir folder(Folder.path());
    ASSERT_TRUE(folder.mkpath("banks/old"));
    BankWriter({Pad, Bass}).SaveBank(folder.filePath("banks/a.SPB"));
    BankWriter({Piano}).SaveMidi(folder.filePath("banks/old/b.mid"), 1);
    BankWriter({PadVariant}).SavePerformance(folder.filePath("banks/old/c.SPF"), 0, 0);
    for (const char* broken : {"banks/bad.SPB", "banks/old/bad.syx"}) {
        QFile file(folder.filePath(broken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a performance at all");
    }
    QFile notes(folder.filePath("banks/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));

    const QStringList files = CollectPerformanceFiles({folder.filePath("banks")});
    EXPECT_EQ(files.size(), 5); // the text file is not one of ours
    const ImportReport report = ImportFiles(Store, files);
    EXPECT_EQ(report.Progress.FilesDone, 5);
    EXPECT_EQ(report.Progress.Performances, 4);
    EXPECT_EQ(report.Progress.Added, 4);
    ASSERT_EQ(report.Broken.size(), 2u);
    EXPECT_EQ(report.Broken[0].first, folder.filePath("banks/bad.SPB"));
    EXPECT_EQ(report.Broken[0].second, "This is NOT a valid Performance-bank!");
    EXPECT_EQ(report.Broken[1].first, folder.filePath("banks/old/bad.syx"));
    // "old" is only a folder name here; it finds the performances of b.mid and c.SPF through the
    // path they were read from.
    EXPECT_EQ(Names("old"), (QStringList{"Glass Pd", "Grand Pf"}));

    // A second import finds nothing new; a cancel after the first file keeps what was read.
    LibraryStore other;
    ASSERT_TRUE(other.Open(Folder.filePath("other.sqlite")));
    // A callback that returns false stops the import. Here it does so once one file is done, and
    // the two performances kept are those of a.SPB, so this also relies on a.SPB coming first in
    // the collected list.
    const ImportReport cancelled = ImportFiles(
        other, files, [](const ImportProgress& progress) { return progress.FilesDone < 1; });
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(ImportFiles(Store, files).Progress.Added, 0);
}

// The largest capture the import reads, as one cut-off run of F0 bytes, listed many times: the
// import spends nearly all its time inside a file's reading, and must stop there when asked.
TEST_F(Library, ACancelEndsAnImportWithinATenthOfASecondEvenInsideALargeFile) {
    const QString capture = Folder.filePath("capture.syx");
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4 * 1024 * 1024 - 1, char(0xF0)) + char(0xF7));
    file.close();
    const QStringList files(200, capture);

    using Clock = std::chrono::steady_clock;
    ImportStop stop;
    std::atomic<bool> underWay = false;
    ImportReport report;
    Clock::time_point returned;
    std::thread worker([&] {
        // The worker opens its own store on the same file because a Qt database connection may
        // only be used in the thread that created it.
        LibraryStore store;
        if (!store.Open(Folder.filePath("library.sqlite"))) {
            report.Error = store.Error();
            // Set on failure too, or the loop in the main thread would wait for ever; report.Error
            // then fails the test after the join.
            underWay = true;
            return;
        }
        report = ImportFiles(
            store, files,
            [&](const ImportProgress&) {
                underWay = true;
                return true;
            },
            &stop);
        returned = Clock::now();
    });
    while (!underWay) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Gives the worker time to get back into reading a file, so that the cancel does not simply
    // meet it at the progress callback.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Taken before Cancel, so the whole delay from the request to the return is measured.
    const Clock::time_point asked = Clock::now();
    stop.Cancel();
    // After the join the worker's writes to report and returned can be read here without a lock.
    worker.join();
    ASSERT_EQ(report.Error, "");
    EXPECT_LT(returned - asked, std::chrono::milliseconds(100));
    EXPECT_TRUE(report.Cancelled);
    EXPECT_LT(report.Progress.FilesDone, static_cast<int>(files.size()));
    // A file stopped half-way is not reported as one that could not be read.
    EXPECT_EQ(report.Broken.size(), static_cast<std::size_t>(report.Progress.FilesDone));
}

// A cancel keeps what was read; an abandoned import (the program is ending) writes nothing more.
TEST_F(Library, ACancelledImportKeepsWhatItReadAndAnAbandonedOneDropsIt) {
    const QString bank = Folder.filePath("a.SPB");
    ASSERT_TRUE(BankWriter({Pad, Bass, Piano}).SaveBank(bank));
    const struct {
        const char* how;
        // A pointer to the member function lets both ways of stopping run through the same steps;
        // only the number of kept performances differs.
        void (ImportStop::*stopWith)();
        qint64 kept;
    } cases[] = {{"cancel", &ImportStop::Cancel, 3}, {"abandon", &ImportStop::Abandon, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.how);
        LibraryStore store;
        ASSERT_TRUE(store.Open(Folder.filePath(QStringLiteral("%1.sqlite").arg(item.how))));
        ImportStop stop;
        // The callback stops the import through ImportStop and still returns true, so the stop
        // cannot come from its return value. The bank is listed twice to leave a file undone:
        // FilesDone is 1 in both cases, and only cancel writes the three performances of that
        // file.
        const ImportReport report = ImportFiles(
            store, {bank, bank},
            [&](const ImportProgress&) {
                (stop.*item.stopWith)();
                return true;
            },
            &stop);
        EXPECT_TRUE(report.Cancelled);
        EXPECT_EQ(report.Progress.FilesDone, 1);
        EXPECT_EQ(store.Count(), item.kept);
    }
}

// A store that could not open stays usable as an object: Record answers -1, Search an empty list,
// and the same store can open a good file later, as the last line does.
TEST(LibraryDatabase, ADamagedLockedOrNewerFileIsRefusedAndLeftAsItWas) {
    QTemporaryDir folder;
    const QString damaged = folder.filePath("damaged.sqlite");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    LibraryStore store;
    EXPECT_FALSE(store.Open(damaged));
    EXPECT_TRUE(store.Error().contains("not a database")) << store.Error().toStdString();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.Record(std::vector<Sighting>{{Pad, "x", 0}}, SeenHow::Loaded), -1);
    EXPECT_TRUE(store.Search({}).empty());
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The refused file must still hold the same bytes; opening must not replace it with a new
    // library.
    EXPECT_EQ(file.readAll(), QByteArray(8192, 'x'));

    const QString newer = folder.filePath("newer.sqlite");
    {
        LibraryStore made;
        ASSERT_TRUE(made.Open(newer));
        made.Record(std::vector<Sighting>{{Pad, "x", 0}}, SeenHow::Loaded);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bump");
        db.setDatabaseName(newer);
        ASSERT_TRUE(db.open());
        // Raises the schema number by one through a plain connection, which makes the file look
        // written by a program that knows a later schema.
        QSqlQuery(db).exec(
            QStringLiteral("PRAGMA user_version=%1").arg(LibraryStore::SchemaVersion + 1));
        db.close();
    }
    // Called after the block because Qt wants the connection's QSqlDatabase objects gone before
    // its name is removed.
    QSqlDatabase::removeDatabase("bump");
    EXPECT_FALSE(store.Open(newer));
    EXPECT_TRUE(store.Error().contains("newer version")) << store.Error().toStdString();

    // Another program holds the file locked for writing the whole time.
    const QString locked = folder.filePath("locked.sqlite");
    {
        LibraryStore made;
        ASSERT_TRUE(made.Open(locked));
    }
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
        holder.setDatabaseName(locked);
        ASSERT_TRUE(holder.open());
        QSqlQuery hold(holder);
        // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. The exclusive
        // locking mode, set before the first access, keeps them out in that mode too.
        ASSERT_TRUE(hold.exec("PRAGMA locking_mode=EXCLUSIVE"));
        ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
        EXPECT_FALSE(store.Open(locked, 100));
        EXPECT_TRUE(store.Error().contains("locked")) << store.Error().toStdString();
        hold.exec("ROLLBACK");
        hold.finish();
        // In exclusive locking mode the lock outlasts the ROLLBACK and ends when the connection
        // closes. Without this close the last Open would still find the file locked.
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");
    EXPECT_TRUE(store.Open(locked));
}

} // namespace
} // namespace sonvirelle
