/*
 * Both ways of running show the window first. Without the screenshot option the event loop's
 * result becomes the exit code; with it, one queued call grabs the window, leaves 0 or 1 as the
 * exit code and ends the loop.
 */
#include "GalleryWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

// Shows the skinned controls; with --screenshot FILE, writes the window as a PNG and exits.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonvirelle-gallery"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Every skinned control in its states."));
    options.addHelpOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Write the window to <file> as a PNG and exit."), QStringLiteral("file"));
    options.addOption(screenshot);
    options.process(application);

    sonvirelle::GalleryWindow window;
    window.show();
    if (!options.isSet(screenshot))
        return QApplication::exec();

    const QString file = options.value(screenshot);
    int result = 0;
    // The zero timer fires once the loop below is running, because quit() has no effect before
    // exec(). The references stay valid since main waits in exec().
    QTimer::singleShot(0, [&] {
        if (!window.grab().save(file, "PNG")) {
            std::fprintf(stderr, "Could not write %s\n", qPrintable(file));
            result = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    return result;
}
