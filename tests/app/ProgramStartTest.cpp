/*
 * Tests the program's start from its single decisions up to a complete run. StartupRefusal and the
 * file lookups are called directly, with made-up screens and temporary folders. RunProgram gets
 * its folder, screen and callbacks through ProgramStartOptions, so messages land in a list instead
 * of a dialog. It runs the event loop itself and returns when the program ends, so whatever a test
 * wants to see during the run has to be looked at from a callback or from a timer queued
 * beforehand.
 */
#include "ProgramStart.h"
#include "DataFiles.h"
#include "TMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// Compared as a whole, so the \r\n line break counts as well.
const QString ResolutionRefusal = QStringLiteral("The minimal screen-resolution to run\r\n"
                                                 "Sonvirelle is 800 x 600 x 16bit !");
const QString CatalogueRefusal = QStringLiteral("File \"Patches.dat\" could not be loaded !");

TEST(StartupChecks, RefuseSmallOrShallowScreensBeforeAMissingCatalogue) {
    const struct {
        ScreenInfo screen;
        bool catalogue;
        // Empty when the program may start. The limits themselves are accepted: 800 x 600 x 16
        // passes, while a width of 799 or a height of 599 is refused. In the last row both reasons
        // apply, and the screen's message wins.
        std::optional<QString> refusal;
    } cases[] = {
        {{1024, 768, 8}, true, ResolutionRefusal},
        {{800, 600, 16}, true, std::nullopt},
        {{1920, 1080, 32}, true, std::nullopt},
        {{799, 600, 32}, true, ResolutionRefusal},
        {{800, 599, 32}, true, ResolutionRefusal},
        {{1024, 768, 0}, true, ResolutionRefusal}, // an unknown depth counts as 8 bits
        {{800, 600, 16}, false, CatalogueRefusal},
        {{640, 480, 16}, false, ResolutionRefusal},
    };
    for (const auto& check : cases) {
        EXPECT_EQ(StartupRefusal(check.screen, check.catalogue), check.refusal)
            << check.screen.Width << "x" << check.screen.Height << "x" << check.screen.ColorDepth;
    }
}

TEST(DataFilesLookup, FindsFilesNextToTheProgramThenInTheInstalledDataOrDocumentFolder) {
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("bin"));
    dir.mkpath(QStringLiteral("share/sonvirelle"));
    const QString programDir = dir.filePath(QStringLiteral("bin"));
    // The folders exist but the file does not: the answer is an empty string.
    EXPECT_TRUE(FindDataFile(programDir, QStringLiteral("Readme.rtf")).isEmpty());

    QFile installed(dir.filePath(QStringLiteral("share/sonvirelle/Readme.rtf")));
    // An empty file will do, since the lookup is about the path and not the content.
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    // From root/bin the file is found in root/share/sonvirelle, so the installed folder is sought
    // relative to the program's. The path comes back cleaned, without "..".
    EXPECT_EQ(FindDataFile(programDir, QStringLiteral("Readme.rtf")),
              QDir::cleanPath(installed.fileName()));

    QFile beside(dir.filePath(QStringLiteral("bin/Readme.rtf")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    // Now both copies exist, and the one beside the program is preferred.
    EXPECT_EQ(FindDataFile(programDir, QStringLiteral("Readme.rtf")),
              QDir::cleanPath(beside.fileName()));

    // The manual is documentation: installed where the system keeps that.
    dir.mkpath(QStringLiteral("share/doc/sonvirelle"));
    QFile manual(dir.filePath(QStringLiteral("share/doc/sonvirelle/Readme.html")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    EXPECT_EQ(FindDocumentFile(programDir, QStringLiteral("Readme.html")),
              QDir::cleanPath(manual.fileName()));
    // The two lookups stay apart: a file in the document folder is not found as data.
    EXPECT_TRUE(FindDataFile(programDir, QStringLiteral("Readme.html")).isEmpty());
}

TEST(ProgramStart, WithoutTheCatalogueShowsTheMessageAndOpensNoWindow) {
    QTemporaryDir programDir;
    QStringList shown;
    bool windowShown = false;
    ProgramStartOptions options;
    options.ProgramDir = programDir.path();
    // Large and deep enough, so that the missing catalogue is the one reason left to refuse.
    options.Screen = {1024, 768, 32};
    options.ShowMessage = [&](const QString& text) { shown.append(text); };
    options.OnWindowShown = [&](TMainWindow&) { windowShown = true; };
    EXPECT_EQ(RunProgram(*qApp, options), 1);
    EXPECT_EQ(shown, QStringList({CatalogueRefusal}));
    EXPECT_FALSE(windowShown);
    // Hidden windows are listed too, so this also needs the earlier tests to have destroyed
    // theirs.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(ProgramStart, ShowsTheSplashWhileTheWindowIsCreatedThenTheWindow) {
    QTemporaryDir programDir;
    // The real catalogue, copied beside the program, gets the start past its check.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Patches.dat"),
                            QDir(programDir.path()).filePath(QStringLiteral("Patches.dat"))));
    QStringList shown;
    QString titleSeen;
    bool splashGone = false;
    ProgramStartOptions options;
    options.ProgramDir = programDir.path();
    options.Screen = {800, 600, 16};
    options.ShowMessage = [&](const QString& text) { shown.append(text); };
    options.OnWindowShown = [&](TMainWindow& window) {
        titleSeen = window.windowTitle();
        // Looks again once the event loop has turned, which gives the splash time to go after the
        // window is shown. The flag starts false, so it also fails the test if this timer does not
        // run.
        QTimer::singleShot(0, [&splashGone, &window] {
            splashGone = true;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget != &window) {
                    splashGone = false;
                }
            }
            // Closed here so that the run can end and RunProgram return.
            window.close();
        });
    };
    bool splashSeen = false;
    // The first thing the program's event loop does: the window is being created.
    QTimer::singleShot(0, [&] {
        // The splash is not handed to the test, so it is recognised by its title among the visible
        // windows.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() &&
                widget->windowTitle() == QStringLiteral("About Sonvirelle")) {
                splashSeen = true;
            }
        }
    });
    EXPECT_EQ(RunProgram(*qApp, options), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(splashGone);
    EXPECT_EQ(titleSeen, QStringLiteral("Unnamed - Sonvirelle"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Sonvirelle"))
        << "the window system adds it after the title: once";
}

} // namespace
} // namespace sonvirelle
