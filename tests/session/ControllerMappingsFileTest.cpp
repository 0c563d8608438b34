/*
 * Drives ControllerMappingsFile against real files in a temporary folder, one folder to a test.
 * Load gives back the mappings together with a Problem text, and Save tells by its result whether
 * the file was written. The two calls are linked through the object: what Load met decides what a
 * later Save on the same object writes back, or whether it writes at all. A fresh object on the
 * same path is used where the answer has to come from the disk.
 */
#include "ControllerMappingsFile.h"
#include "FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Order counts as well as content, since whole lists are compared and element 0 is also the
// expected result of a hand-written entry. The last member of a ParameterTarget tells one layer
// from all: {LFOSpeed, 1, false} is what "layer":1 loads as, {FilterCutoff, 1, true} what
// "layer":"all" loads as.
const std::vector<ControllerMapping> EveryKind{
    {{1, false, 74}, ControllerMode::Absolute, ParameterTarget{Param::LFOSpeed, 1, false}},
    {{2, true, 1289}, ControllerMode::FourteenBit, ParameterTarget{Param::FilterCutoff, 1, true}},
    {{3, false, 1}, ControllerMode::RelativeTwos, ParameterTarget{Param::KnobValue, 3, false}},
    {{3, false, 2},
     ControllerMode::RelativeOffset64,
     ParameterTarget{Param::MasterVolume, 0, false}},
    {{16, false, 64}, ControllerMode::Absolute, ControllerAction::NextPerformance},
};

TEST(ControllerMappingsFile, KeepsEveryKindOfMappingInTheDocumentedForm) {
    QTemporaryDir work;
    // Nothing here creates "sub", so the first Save has to succeed although the folder did not
    // exist at the start.
    const QString path = QDir(work.path()).filePath(QStringLiteral("sub/controllers.json"));
    ControllerMappingsFile file(path);
    ASSERT_TRUE(file.Load().Mappings.empty()) << "no file, no mappings";
    ASSERT_TRUE(file.Save(EveryKind));

    ControllerMappingsFile again(path);
    const auto loaded = again.Load();
    EXPECT_TRUE(loaded.Problem.isEmpty()) << loaded.Problem.toStdString();
    EXPECT_EQ(loaded.Mappings, EveryKind);

    // The form other programs and people write: compact, keys in any order, a mode left out.
    WriteFileBytes(path, R"({"mappings":[{"mode":"absolute","layer":1,"parameter":"LFOSpeed",
        "cc":74,"channel":1},{"channel":1,"cc":7,"parameter":"MasterVolume"},
        {"channel":1,"cc":8,"parameter":"FilterCutoff","layer":"all","mode":"relative"}],
        "version":1})");
    const auto written = ControllerMappingsFile(path).Load();
    ASSERT_EQ(written.Mappings.size(), 3u);
    // The first entry lists its keys in another order and must still equal the saved form. The
    // second names neither mode nor layer, and its mode reads as Absolute.
    EXPECT_EQ(written.Mappings[0], EveryKind[0]);
    EXPECT_EQ(written.Mappings[1].Mode, ControllerMode::Absolute);
    EXPECT_EQ(written.Mappings[2].Target,
              ControllerTarget(ParameterTarget{Param::FilterCutoff, 1, true}));
}

// Entries of a later version (a parameter this one does not know) survive a save.
TEST(ControllerMappingsFile, KeepsEntriesItDoesNotUnderstand) {
    QTemporaryDir work;
    const QString path = QDir(work.path()).filePath(QStringLiteral("controllers.json"));
    WriteFileBytes(path, R"({"version":1,"mappings":[
        {"channel":1,"cc":74,"parameter":"LFOSpeed","layer":1,"mode":"absolute"},
        {"channel":1,"cc":75,"parameter":"WarpDrive","layer":1,"mode":"absolute"},
        {"channel":1,"cc":76,"parameter":"LFOSpeed","layer":7},
        {"channel":0,"cc":77,"parameter":"LFOSpeed","layer":1},
        {"channel":1,"cc":78,"parameter":"LFOSpeed","layer":1,"mode":"sideways"},
        {"channel":1,"cc":79,"action":"SelfDestruct"}]})");
    ControllerMappingsFile file(path);
    const auto loaded = file.Load();
    // Each of the other five entries has one thing that is not accepted: an unknown parameter,
    // layer 7, channel 0, an unknown mode, an unknown action. One bad entry must not cost the good
    // one, cc 74.
    ASSERT_EQ(loaded.Mappings.size(), 1u);
    // The object that loaded must also do the saving, because it carries the five entries that
    // were not understood. The empty list drops cc 74 alone.
    ASSERT_TRUE(file.Save({}));
    const QByteArray saved = ReadFileBytes(path);
    // These texts have a space after the colon and the input had none, so they match the file as
    // Save formats it, not the bytes written above.
    for (const char* kept :
         {"WarpDrive", "\"layer\": 7", "\"channel\": 0", "sideways", "SelfDestruct"}) {
        EXPECT_TRUE(saved.contains(kept)) << kept;
    }
    EXPECT_FALSE(saved.contains("74")) << "the mapping removed is gone";
}

TEST(ControllerMappingsFile, SetsADamagedFileAsideAndSaysWhere) {
    QTemporaryDir work;
    const QString path = QDir(work.path()).filePath(QStringLiteral("controllers.json"));
    // Four ways to be damaged: cut off in the middle, an array at the top, mappings that are not
    // an array, and no version. The last three are well-formed JSON, so parsing alone does not
    // catch them.
    const QByteArray damaged[] = {
        R"({"version":1,"mappings":[{"channel":1,)",
        R"([1, 2, 3])",
        R"({"version":1,"mappings":{"cc":1}})",
        R"({"mappings":[]})",
    };
    for (const QByteArray& bytes : damaged) {
        WriteFileBytes(path, bytes);
        ControllerMappingsFile file(path);
        const auto loaded = file.Load();
        EXPECT_TRUE(loaded.Mappings.empty());
        EXPECT_FALSE(QFileInfo::exists(path)) << bytes.toStdString();
        // entryList sorts by name, so last() is the copy just made only if the names of the copies
        // sort in the order they were made.
        const QStringList aside =
            QDir(work.path()).entryList({QStringLiteral("controllers.json.damaged-*")});
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(loaded.Problem.contains(aside.last())) << loaded.Problem.toStdString();
        // Set aside byte for byte; each damaged file under a name of its own.
        bool found = false;
        for (const QString& name : aside) {
            found = found || ReadFileBytes(QDir(work.path()).filePath(name)) == bytes;
        }
        EXPECT_TRUE(found) << bytes.toStdString();
        // The editor goes on, and its next save makes a good file.
        ASSERT_TRUE(file.Save(EveryKind));
        EXPECT_EQ(ControllerMappingsFile(path).Load().Mappings, EveryKind);
        QFile::remove(path);
    }
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("controllers.json.damaged-*")}).size(),
              4);
}

TEST(ControllerMappingsFile, LeavesAFileOfANewerVersionAlone) {
    QTemporaryDir work;
    const QString path = QDir(work.path()).filePath(QStringLiteral("controllers.json"));
    const QByteArray newer = R"({"version":2,"mappings":[],"curves":{}})";
    WriteFileBytes(path, newer);
    ControllerMappingsFile file(path);
    const auto loaded = file.Load();
    EXPECT_TRUE(loaded.Mappings.empty());
    EXPECT_TRUE(loaded.Problem.contains(QStringLiteral("newer"))) << loaded.Problem.toStdString();
    // Having loaded version 2, the object must refuse to save; writing would lose "curves", which
    // a list of mappings cannot hold.
    EXPECT_FALSE(file.Save(EveryKind));
    EXPECT_EQ(ReadFileBytes(path), newer);
}

} // namespace
} // namespace sonvirelle
