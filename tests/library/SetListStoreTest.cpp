/*
 * Checks how the library store keeps set lists in its SQLite file: ordered entries that may
 * repeat, names unique in any case, and refused changes that leave a list as it was. The fixture
 * fills a new library with five performances and looks up their ids, which the tests combine into
 * lists and read back as names. Where the store's own answers are not enough, a second connection
 * to the same file looks at the rows or deletes performances as another program would. The last
 * test removes the set-list tables and checks that opening the file restores them.
 */
#include "LibraryFixtures.h"
#include "LibraryStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::NamedPerformance;

class SetLists : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    LibraryStore Store;
    // Ids of Alpha to Echo in that order; 0 until SetUp has looked them up.
    qint64 A = 0, B = 0, C = 0, D = 0, E = 0;

    void SetUp() override {
        ASSERT_TRUE(Store.Open(Path()));
        Store.Record(std::vector<Sighting>{{NamedPerformance("Alpha", 1), "live.SPB", 0},
                                           {NamedPerformance("Bravo", 2), "live.SPB", 1},
                                           {NamedPerformance("Charlie", 3), "live.SPB", 2},
                                           {NamedPerformance("Delta", 4), "live.SPB", 3},
                                           {NamedPerformance("Echo", 5), "live.SPB", 4}},
                     SeenHow::Loaded);
        // The ids are read back by search instead of being assumed. Each pair carries a pointer to
        // the member it fills, and the first hit is the right one because the five names share no
        // word.
        for (auto [name, id] :
             {std::pair{"alpha", &A}, std::pair{"bravo", &B}, std::pair{"charlie", &C},
              std::pair{"delta", &D}, std::pair{"echo", &E}}) {
            *id = Store.Search({name})[0].Id;
        }
    }
    QString Path() const { return Folder.filePath("library.sqlite"); }

    // Call this only for a list that exists, since the result is used without a check; tests that
    // expect no list ask ReadSetList themselves.
    QStringList Names(qint64 list) {
        QStringList names;
        const std::optional<SetList> read = Store.ReadSetList(list);
        for (const LibraryEntry& entry : read->Entries) {
            names.append(entry.Name);
        }
        return names;
    }
    // Returns 0 if the list could not be made, so the failure is reported without reading an empty
    // optional. Empty ids are a valid insert and give an empty list.
    qint64 MakeList(const QString& name, std::vector<qint64> ids) {
        const std::optional<qint64> list = Store.CreateSetList(name);
        EXPECT_TRUE(list.has_value()) << Store.Error().toStdString();
        EXPECT_TRUE(Store.InsertIntoSetList(list.value_or(0), 0, ids));
        return list.value_or(0);
    }
    // Another program's connection to the same file.
    template <typename Body> void WithOtherConnection(Body body) {
        {
            // The connection has a name of its own, so it does not replace the one the store uses.
            // The inner block ends the query and the handle before removeDatabase, which Qt
            // requires to be called with neither still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(Path());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            body(query);
            // Ends a SELECT that was not read to its last row, so that no active statement is left
            // when the connection closes.
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("other");
    }
};

TEST_F(SetLists, KeepTheirEntriesInOrderWithRepeatsAndAreFoundByNameInAnyCase) {
    const qint64 gig = MakeList("  Friday gig ", {C, A, C});
    // Charlie, Alpha, Charlie becomes Charlie, Echo, Alpha, Charlie; the next insert asks for
    // position 99 of 4 and lands at the end.
    ASSERT_TRUE(Store.InsertIntoSetList(gig, 1, std::vector<qint64>{E}));
    ASSERT_TRUE(Store.InsertIntoSetList(gig, 99, std::vector<qint64>{B})); // beyond: at the end
    EXPECT_EQ(Names(gig), (QStringList{"Charlie", "Echo", "Alpha", "Charlie", "Bravo"}));
    const std::optional<SetList> found = Store.FindSetList("friday GIG");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Id, gig);
    // The blanks around the name are gone, and the list keeps the spelling it was made with, not
    // the one searched for.
    EXPECT_EQ(found->Name, "Friday gig");
    // Position 3 is the second Charlie: a repeat carries the full record and place, as the first
    // one does.
    EXPECT_EQ(found->Entries[3].Record, NamedPerformance("Charlie", 3));
    EXPECT_EQ(found->Entries[3].LastPlace, "live.SPB");

    // Made after Friday gig but listed before it: the summaries come by name. A list without
    // entries still appears, with a count of 0.
    MakeList("Aftershow", {});
    std::vector<std::tuple<QString, int>> summaries;
    for (const SetListSummary& list : Store.SetLists()) {
        summaries.emplace_back(list.Name, list.Count);
    }
    EXPECT_EQ(summaries,
              (std::vector<std::tuple<QString, int>>{{"Aftershow", 0}, {"Friday gig", 5}}));

    // What was kept is there for the next program that opens the file.
    LibraryStore again;
    // The first store is still open here, so the file has to serve both at once.
    ASSERT_TRUE(again.Open(Path()));
    EXPECT_EQ(again.ReadSetList(gig)->Entries.size(), 5u);
    EXPECT_FALSE(again.FindSetList("Saturday").has_value());
}

TEST_F(SetLists, EntriesMoveAsADragOfTheirRowsAndLeaveOnRequest) {
    // Both the positions and the target count in the order before the move. Moving 0 before 3
    // takes Alpha out and puts it in front of Delta, which was row 3: Bravo, Charlie, Alpha,
    // Delta, Echo. With positions 3 and 0 before 2, Alpha and Delta land in front of Charlie in
    // list order, not in the order given.
    const struct {
        const char* what;
        std::vector<int> positions;
        // Row in front of which the moved entries land; 5 is the end of five entries, and a larger
        // number means the same.
        int before;
        QStringList order;
    } moves[] = {
        {"one down", {0}, 3, {"Bravo", "Charlie", "Alpha", "Delta", "Echo"}},
        {"one up", {3}, 1, {"Alpha", "Delta", "Bravo", "Charlie", "Echo"}},
        {"to the end", {1}, 5, {"Alpha", "Charlie", "Delta", "Echo", "Bravo"}},
        {"beyond the end", {1}, 40, {"Alpha", "Charlie", "Delta", "Echo", "Bravo"}},
        {"to the top", {4}, 0, {"Echo", "Alpha", "Bravo", "Charlie", "Delta"}},
        {"onto itself", {2}, 2, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {"just below itself", {2}, 3, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {"several, apart, in their order",
         {3, 0},
         2,
         {"Bravo", "Alpha", "Delta", "Charlie", "Echo"}},
        {"several to the end", {0, 2}, 5, {"Bravo", "Delta", "Echo", "Alpha", "Charlie"}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        // Each case gets a fresh list, named after the case because names must be unique, so the
        // moves do not add up.
        const qint64 list = MakeList(move.what, {A, B, C, D, E});
        ASSERT_TRUE(Store.MoveInSetList(list, move.positions, move.before));
        EXPECT_EQ(Names(list), move.order);
    }

    const qint64 list = MakeList("removals", {A, B, C, D, E});
    // Positions 4 and 1 are Echo and Bravo. Three entries stay, which makes 3 the first position
    // that is not there in the cases below.
    ASSERT_TRUE(Store.RemoveFromSetList(list, std::vector<int>{4, 1}));
    EXPECT_EQ(Names(list), (QStringList{"Alpha", "Charlie", "Delta"}));
    // A position that is not there, or one given twice, changes nothing.
    for (const std::vector<int>& wrong :
         {std::vector<int>{3}, std::vector<int>{-1}, std::vector<int>{0, 0}}) {
        EXPECT_FALSE(Store.RemoveFromSetList(list, wrong));
        // The target may lie beyond the end, but the positions to move may not.
        EXPECT_FALSE(Store.MoveInSetList(list, wrong, 0));
        EXPECT_EQ(Store.Error(), "The set list has no such entry");
        EXPECT_EQ(Names(list), (QStringList{"Alpha", "Charlie", "Delta"}));
    }
    // A performance the library does not hold joins no list, and takes no other with it.
    EXPECT_FALSE(Store.InsertIntoSetList(list, 0, std::vector<qint64>{B, 9999}));
    // Bravo is in the library and would have been accepted alone; the unknown id beside it stops
    // the whole insert.
    EXPECT_EQ(Names(list), (QStringList{"Alpha", "Charlie", "Delta"}));
    EXPECT_FALSE(Store.InsertIntoSetList(12345, 0, std::vector<qint64>{A}));
    EXPECT_EQ(Store.Error(), "No such set list");
}

TEST_F(SetLists, NamesAreUniqueWhateverTheirCaseAndDeletingAListKeepsItsPerformances) {
    const qint64 gig = MakeList("Gig", {A, B});
    const qint64 rehearsal = MakeList("Rehearsal", {B});
    // The cases run in order on the same store, so each one sees the names the earlier ones left:
    // Gig becomes GIG and then Club night.
    const struct {
        qint64 list;
        QString name;
        QString error; // empty: renamed
    } renames[] = {
        {gig, "rehearsal", "There is a set list called \"Rehearsal\" already"},
        {gig, "   ", "A set list needs a name"},
        {gig, "GIG", ""}, // its own name in other letters
        {gig, " Club night ", ""},
        {12345, "Nowhere", "No such set list"},
    };
    for (const auto& rename : renames) {
        SCOPED_TRACE(rename.name.toStdString());
        // An empty error text stands for success, so one column gives both the expected result and
        // the message.
        EXPECT_EQ(Store.RenameSetList(rename.list, rename.name), rename.error.isEmpty());
        if (!rename.error.isEmpty()) {
            EXPECT_EQ(Store.Error(), rename.error);
        }
    }
    EXPECT_EQ(Store.ReadSetList(gig)->Name, "Club night");
    // Creating follows the same rule as renaming, here against the name the list was given last.
    // The count below shows that neither refused list was stored.
    EXPECT_FALSE(Store.CreateSetList("club NIGHT").has_value());
    EXPECT_FALSE(Store.CreateSetList("").has_value());
    EXPECT_EQ(Store.SetLists().size(), 2u);

    ASSERT_TRUE(Store.DeleteSetList(gig));
    EXPECT_FALSE(Store.ReadSetList(gig).has_value());
    // The second delete finds no list and says so by returning false.
    EXPECT_FALSE(Store.DeleteSetList(gig));
    EXPECT_EQ(Store.Count(), 5);
    // Bravo was in both lists, so deleting one must not touch the entry in the other.
    EXPECT_EQ(Names(rehearsal), QStringList{"Bravo"});
    WithOtherConnection([](QSqlQuery& query) {
        // The count covers all lists: two rows of Gig and one of Rehearsal before the delete, so
        // only the latter may be left.
        ASSERT_TRUE(query.exec("SELECT count(*) FROM set_list_entries"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1); // the deleted list's rows went with it
    });
}

TEST_F(SetLists, APerformanceThatLeavesTheLibraryLeavesEverySetListWithoutAGap) {
    const qint64 gig = MakeList("Gig", {A, B, A, C});
    const qint64 other = MakeList("Other", {B});
    // A program that keeps the references (as this one does) drops the rows with it.
    WithOtherConnection([this](QSqlQuery& query) {
        // SQLite keeps this setting for each connection, so it has to be switched on here, before
        // the delete, for the references to take effect.
        ASSERT_TRUE(query.exec("PRAGMA foreign_keys=ON"));
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM performances WHERE id = %1").arg(A)));
    });
    // Alpha was in the list twice, and both entries went.
    EXPECT_EQ(Names(gig), (QStringList{"Bravo", "Charlie"}));
    // One that does not leaves rows pointing at nothing: they are neither shown nor counted,
    // and the next change of the list writes it without them.
    WithOtherConnection([this](QSqlQuery& query) {
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM performances WHERE id = %1").arg(B)));
    });
    EXPECT_EQ(Names(gig), QStringList{"Charlie"});
    // Gig comes before Other by name, so it is the first summary. Bravo's row is still in the
    // table but does not count.
    EXPECT_EQ(Store.SetLists()[0].Count, 1);
    EXPECT_EQ(Names(other), QStringList{});
    // Position 0 means Charlie, the first entry shown, whatever rows without a performance are
    // stored. Moving it before 1 changes no order, but makes the store write the list again.
    ASSERT_TRUE(Store.MoveInSetList(gig, std::vector<int>{0}, 1));
    ASSERT_TRUE(Store.InsertIntoSetList(gig, 1, std::vector<qint64>{D}));
    EXPECT_EQ(Names(gig), (QStringList{"Charlie", "Delta"}));
    WithOtherConnection([gig](QSqlQuery& query) {
        ASSERT_TRUE(query.exec(
            QStringLiteral("SELECT position FROM set_list_entries WHERE set_list = %1").arg(gig)));
        QList<int> positions;
        while (query.next()) {
            positions.append(query.value(0).toInt());
        }
        // Charlie and Delta are stored at 0 and 1: the numbers close up once the leftover row is
        // gone.
        EXPECT_EQ(positions, (QList<int>{0, 1}));
    });
}

TEST(SetListUpgrade, ALibraryOfTheVersionBeforeKeepsEverythingAndGainsSetLists) {
    QTemporaryDir folder;
    const QString path = folder.filePath("library.sqlite");
    qint64 pad = 0;
    {
        // The block closes this store before the tables are taken away through another connection.
        LibraryStore store;
        ASSERT_TRUE(store.Open(path));
        store.Record(std::vector<Sighting>{{NamedPerformance("Glass Pd", 12), "live.SPB", 3},
                                           {NamedPerformance("Deep Bs", 5), "User-1", 9}},
                     SeenHow::Received);
        // The id is kept for after the upgrade, when it must still lead to the same performance.
        pad = store.Search({"glass"})[0].Id;
        ASSERT_TRUE(store.SetTags(pad, "warm"));
        ASSERT_TRUE(store.SetFavourite(pad, true));
    }
    // The file as the version before left it: no set lists, schema 1.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "downgrade");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The entries go before the lists they refer to. The version number is set back as well,
        // to match the tables that remain.
        for (const char* statement :
             {"DROP TABLE set_list_entries", "DROP TABLE set_lists", "PRAGMA user_version=1"}) {
            ASSERT_TRUE(query.exec(statement)) << statement;
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("downgrade");

    LibraryStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error().toStdString();
    EXPECT_EQ(store.Count(), 2);
    const std::optional<LibraryEntry> kept = store.Entry(pad);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->Name, "Glass Pd");
    EXPECT_EQ(kept->Tags, "warm");
    EXPECT_TRUE(kept->Favourite);
    EXPECT_EQ(store.Sources(pad).size(), 1u);
    EXPECT_EQ(store.Search({"warm"}).size(), 1u); // the text index came through too
    // Making and filling a list shows that the restored tables can be used, not just that they
    // exist.
    const std::optional<qint64> list = store.CreateSetList("Gig");
    ASSERT_TRUE(list.has_value()) << store.Error().toStdString();
    ASSERT_TRUE(store.InsertIntoSetList(*list, 0, std::vector<qint64>{pad}));
    EXPECT_EQ(store.ReadSetList(*list)->Entries[0].Name, "Glass Pd");
    // Opening the upgraded file once more must find the new list, so the upgrade does not start
    // over and empty the tables.
    LibraryStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.SetLists().size(), 1u);
}

} // namespace
} // namespace sonvirelle
