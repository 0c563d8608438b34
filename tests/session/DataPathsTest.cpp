/*
 * Checks where DataPaths puts each file and folder by pointing the environment at a scratch folder
 * and comparing path strings. The fixture records the variables, moves HOME, and restores them
 * afterwards; the tests then set or clear the XDG variables and run one shared table of cases
 * against the two base folders they expect. The last test compares two of the paths with Qt's own
 * answers instead of the table.
 */
#include "DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sonvirelle {
namespace {

// Points HOME and the XDG folders at a scratch folder for one test and puts them back after it.
class DataPathsTest : public ::testing::Test {
protected:
    // A variable that a test changes has to be listed here, or its value leaks into the tests that
    // run after it.
    static constexpr const char* Variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

    void SetUp() override {
        for (const char* name : Variables) {
            const char* value = std::getenv(name);
            // The value is copied before the first setenv, which may invalidate the pointer getenv
            // gave. nullopt keeps an unset variable apart from an empty one: TearDown unsets the
            // first and sets the second back to "".
            Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", Home().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : Saved) {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }

    QString Home() const { return Scratch.path() + QStringLiteral("/home"); }
    QString Under(const QString& name) const { return Scratch.path() + u'/' + name; }

    QTemporaryDir Scratch;
    // The name pointers refer to the string literals in Variables, so they stay valid for as long
    // as they are needed.
    std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

// One of InData and InConfig is set in each row and the other is null; InData wins if it is set.
struct PathCase {
    const char* What;
    // Held as a function and not as a string, because the table is built before a test has set the
    // environment; the path has to be asked for in the loop.
    std::function<QString()> Path;
    const char* InData;   // below the data home
    const char* InConfig; // below the configuration home
};

// Musicians' files are looked for where every earlier version put them.
const PathCase Cases[] = {
    {"data folder", DataPaths::DataFolder, "Orvanto/Sonvirelle", nullptr},
    {"session", DataPaths::SessionFolder, "Orvanto/Sonvirelle/session", nullptr},
    {"backups", DataPaths::BackupFolder, "Orvanto/Sonvirelle/backups", nullptr},
    {"library", DataPaths::LibraryPath, "Orvanto/Sonvirelle/library.sqlite", nullptr},
    {"known user banks", DataPaths::KnownUserBanksPath, "Orvanto/Sonvirelle/known-user-banks.json",
     nullptr},
    {"preferences", DataPaths::PreferencesPath, nullptr, "Orvanto/Sonvirelle.conf"},
    {"controller mappings", DataPaths::ControllerMappingsPath, nullptr,
     "Orvanto/Sonvirelle-controllers.json"},
};

void ExpectEveryPathUnder(const QString& dataHome, const QString& configHome) {
    for (const PathCase& entry : Cases) {
        // With a data home of <scratch>/first/data, the library row expects
        // <scratch>/first/data/Orvanto/Sonvirelle/library.sqlite.
        const QString expected = entry.InData != nullptr
                                     ? dataHome + u'/' + QLatin1String(entry.InData)
                                     : configHome + u'/' + QLatin1String(entry.InConfig);
        EXPECT_EQ(entry.Path(), expected) << entry.What;
    }
}

TEST_F(DataPathsTest, FollowTheXdgFoldersOfTheMomentTheyAreAskedFor) {
    // Two rounds in one process: a path remembered from the first round would still pass there and
    // fail in the second.
    for (const QString& run : {QStringLiteral("first"), QStringLiteral("second")}) {
        ::setenv("XDG_DATA_HOME", Under(run + QStringLiteral("/data")).toLocal8Bit().constData(),
                 1);
        ::setenv("XDG_CONFIG_HOME",
                 Under(run + QStringLiteral("/config")).toLocal8Bit().constData(), 1);
        ExpectEveryPathUnder(Under(run + QStringLiteral("/data")),
                             Under(run + QStringLiteral("/config")));
    }
}

TEST_F(DataPathsTest, WithoutXdgFoldersUseTheHomeFolder) {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // These are the defaults of the XDG base directory specification, taken below the HOME that
    // SetUp moved into the scratch folder.
    ExpectEveryPathUnder(Home() + QStringLiteral("/.local/share"),
                         Home() + QStringLiteral("/.config"));
}

// Earlier versions asked Qt for the application's data folder and its settings file under the
// maker's and the program's names; the same files must be found after an update.
TEST_F(DataPathsTest, AgreeWithTheApplicationFoldersQtGivesTheProgram) {
    ::setenv("XDG_DATA_HOME", Under(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", Under(QStringLiteral("config")).toLocal8Bit().constData(), 1);
    // Both names belong to the whole process, so they are put back at the end. The checks in
    // between are EXPECT and not ASSERT, so that a failure still reaches the lines that restore
    // them.
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanto"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonvirelle"));

    EXPECT_EQ(DataPaths::DataFolder(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Orvanto"), QStringLiteral("Sonvirelle"));
    EXPECT_EQ(DataPaths::PreferencesPath(), settings.fileName());

    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
}

} // namespace
} // namespace sonvirelle
