// Renders the editor's three pages to PNG files for looking at them, and reports the time from
// program start to the painted window and the resident memory after start-up.
//   page_render OUTPUT_FOLDER   (QT_SCALE_FACTOR=2 for the doubled pictures)
// The window with each panel is also rendered zoomed to 75, 150 and 300 %, as far as the screen
// holds it (QT_QPA_PLATFORM=offscreen:configfile=tests/data/two-screens.json for all three).

#include "RenderToolStart.h"
#include "ResidentMemory.h"
#include "TMainWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>

#include <iostream>

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    using namespace sonvirelle;
    testing::RenderToolStart start(argc, argv);
    const QDir& output = start.Output;

    EditorEnvironment environment;
    environment.CatalogueFile = QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Patches.dat");
    TMainWindow window(environment);
    window.OnCreated = [&] {
        window.show();
        const QPixmap performance = window.grab();
        const qint64 startup = clock.elapsed();
        const QString suffix = QStringLiteral("-x%1.png").arg(window.devicePixelRatioF());
        performance.save(output.filePath(QStringLiteral("performance") + suffix));
        for (const char* panel : {"PanelBankEdit", "PanelPrefs"}) {
            QWidget* page = window.findChild<QWidget*>(QString::fromLatin1(panel));
            page->show();
            page->raise();
            page->grab().save(output.filePath(QString::fromLatin1(panel) + suffix));
            window.grab().save(output.filePath(QStringLiteral("window-with-") +
                                               QString::fromLatin1(panel) + suffix));
            page->hide();
        }
        std::cout << "start-up to painted window: " << startup
                  << " ms\nresident memory after start-up: "
                  << sonvirelle::testing::ResidentKilobytes() / 1024 << " MB\n";
        for (const int zoom : {75, 150, 300}) {
            window.SetZoomPercent(zoom);
            for (const char* panel : {"PanelBankEdit", "PanelPrefs"}) {
                QWidget* page = window.findChild<QWidget*>(QString::fromLatin1(panel));
                page->show();
                page->raise();
                window.grab().save(output.filePath(QStringLiteral("zoom-%1-with-%2")
                                                       .arg(window.ZoomPercent())
                                                       .arg(QString::fromLatin1(panel)) +
                                                   suffix));
                page->hide();
            }
        }
        window.SetZoomPercent(100);
        // The keyboard's focus mark on each kind of control, with some panel around it.
        window.activateWindow();
        QCoreApplication::processEvents();
        for (const char* name : {"PotiLPFCutoff", "BtnArpeggioType", "SliderLyr1Volume"}) {
            QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
            control->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            window.grab(control->geometry().adjusted(-12, -16, 12, 12))
                .save(
                    output.filePath(QStringLiteral("focus-") + QString::fromLatin1(name) + suffix));
        }
        window.close();
    };
    return start.Application.exec();
}
