/*
 * Runs the file dialog that AskWithFileDialog opens, as a user would, and checks which files its
 * filters let through. The dialog tests fill a temporary folder, arm WhenTheDialogIsUp and only
 * then call AskWithFileDialog, because that call blocks in the dialog's own event loop until the
 * armed callback has read the list and confirmed a name. What the callback noted and what the call
 * returned are compared afterwards. The first test opens no dialog and matches the filters'
 * patterns itself, letter case included.
 */
#include "EditorPrompts.h"
#include "FileFilters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace sonvirelle::testing {
namespace {

// What Qt's own file dialog lists in its folder view once it has read the folder, or an empty set
// after five seconds.
QSet<QString> ListedNames(QFileDialog& dialog) {
    QSet<QString> names;
    const QDeadlineTimer deadline(5000);
    // Qt reads the folder in the background, so an empty list may only mean that it is not there
    // yet. The first reading with names in it ends the wait.
    while (names.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(20);
        const auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (view == nullptr || view->model() == nullptr)
            continue;
        // The model covers the file system and not only this folder, so rows are counted below the
        // view's root index.
        const QModelIndex folder = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(folder); ++row)
            names.insert(view->model()->index(row, 0, folder).data().toString());
    }
    return names;
}

// Types a name into the dialog's file name field and confirms it, as the user does.
void TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A failed assertion leaves only this helper. The dialog then stays open, and
    // WhenTheDialogIsUp rejects it.
    ASSERT_NE(field, nullptr);
    // Selecting first makes the typed name replace whatever the field already holds.
    field->selectAll();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
}

// Works the file dialog once it is up (looked for every 20 ms from the event loop its exec runs);
// a dialog that never shows fails the test instead of hanging it.
void WhenTheDialogIsUp(const std::function<void(QFileDialog&)>& work) {
    // The timer fires after this function has returned, so the lambda holds copies of the pointer,
    // the deadline and the work, and the timer deletes itself. Whatever work captured by reference
    // must live until the dialog closes.
    auto* poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, work] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr && !deadline->hasExpired())
            return;
        // Stopped before work runs: work may spin the event loop itself, as ListedNames does, and
        // another tick would start it a second time.
        poll->stop();
        poll->deleteLater();
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog came up";
            return;
        }
        work(*dialog);
        // Work that did not close the dialog would otherwise leave the caller blocked in it for
        // good.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(20);
}

// The desktop's native dialogs (GTK's, the portal's) match each pattern of a filter as given,
// letter case included: both cases must be among the patterns.
TEST(FileDialogs, EveryFilterTakesBothCasesOfItsExtensionWhenMatchedCaseSensitively) {
    const auto matches = [](const QString& filter, const QString& name) {
        const qsizetype open = filter.lastIndexOf(u'(');
        // Takes the text between the last pair of parentheses: in "Banks (*.spb *.SPB)" they stand
        // at 6 and 18, which gives the 11 characters "*.spb *.SPB".
        const QString patterns = filter.mid(open + 1, filter.lastIndexOf(u')') - open - 1);
        for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts)) {
            // The converted pattern is anchored, so it must fit the whole name, and it heeds case:
            // "*.spb" alone would not match "LIVE.SPB".
            const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern));
            if (glob.match(name).hasMatch())
                return true;
        }
        return false;
    };
    // The save and performance lists mix two formats, so each is split after its first filter and
    // every part is tried with its own extension.
    const struct {
        QStringList filters;
        const char* extension;
    } dialogs[] = {
        {BankOpenFilters(), "spb"},           {BankSaveFilters().mid(0, 1), "spb"},
        {BankSaveFilters().mid(1), "mid"},    {PerformanceFilters().mid(0, 1), "spf"},
        {PerformanceFilters().mid(1), "syx"},
    };
    for (const auto& dialog : dialogs) {
        for (const QString& filter : dialog.filters) {
            SCOPED_TRACE(filter.toStdString());
            const QString extension = QString::fromLatin1(dialog.extension);
            EXPECT_TRUE(matches(filter, QStringLiteral("live.") + extension));
            EXPECT_TRUE(matches(filter, QStringLiteral("LIVE.") + extension.toUpper()));
            EXPECT_FALSE(matches(filter, QStringLiteral("live.txt")));
        }
    }
}

TEST(FileDialogs, ListFilesWhoseExtensionIsInEitherCase) {
    QTemporaryDir folder;
    // The files stay empty, since only their names matter for the listing.
    for (const char* name : {"live.spb", "LOUD.SPB", "Mixed.Spb", "dump.syx", "lead.spf",
                             "BASS.SPF", "notes.txt", "song.mid"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        QStringList filters;
        QSet<QString> listed;
        const char* opened;
    } cases[] = {
        {"bank open",
         BankOpenFilters(),
         {QStringLiteral("live.spb"), QStringLiteral("LOUD.SPB"), QStringLiteral("Mixed.Spb")},
         "live.spb"},
        {"performance open",
         PerformanceFilters(),
         {QStringLiteral("lead.spf"), QStringLiteral("BASS.SPF")},
         "lead.spf"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.what);
        QSet<QString> listed;
        QString chosen;
        // Capturing by reference works because these locals outlive the blocking call that
        // follows.
        WhenTheDialogIsUp([&](QFileDialog& dialog) {
            listed = ListedNames(dialog);
            chosen = folder.filePath(QString::fromLatin1(expected.opened));
            TypeFileName(dialog, QString::fromLatin1(expected.opened));
        });
        const auto answer =
            AskWithFileDialog(nullptr, {false, expected.filters, folder.path(), {}});
        EXPECT_EQ(listed, expected.listed);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->File, chosen);
        // Filter indexes count from 1, so the first filter answers 1 and the second one, in the
        // next test, 2.
        EXPECT_EQ(answer->FilterIndex, 1);
    }
}

TEST(FileDialogs, ChoosingTheSecondFilterOfThePerformanceDialogListsSysExFiles) {
    QTemporaryDir folder;
    for (const char* name : {"dump.syx", "OLD.SYX", "lead.spf"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QSet<QString> listed;
    WhenTheDialogIsUp([&](QFileDialog& dialog) {
        // The filter has to change before the list is read, so that lead.spf is gone from it and
        // both spellings of the SysEx extension remain.
        dialog.selectNameFilter(PerformanceFilters().at(1));
        listed = ListedNames(dialog);
        TypeFileName(dialog, QStringLiteral("dump.syx"));
    });
    const auto answer =
        AskWithFileDialog(nullptr, {false, PerformanceFilters(), folder.path(), {}});
    EXPECT_EQ(listed, (QSet<QString>{QStringLiteral("dump.syx"), QStringLiteral("OLD.SYX")}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->FilterIndex, 2);
}

} // namespace
} // namespace sonvirelle::testing
