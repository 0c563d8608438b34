#include "ProgramStart.h"

#include "DataFiles.h"
#include "EditorAreas.h"
#include "TAboutWindow.h"
#include "TMainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <QStandardPaths>

#include <memory>

namespace sonvirelle {

Q_LOGGING_CATEGORY(StartupLog, "sonvirelle.startup", QtWarningMsg)

namespace {

constexpr int MinimumWidth = 800;
constexpr int MinimumHeight = 600;
constexpr int MinimumDepth = 16;
constexpr int UnknownDepth = 8;

// Says once, when the editor's page is first painted, that the window is up: the start-up
// benchmark times a start as a user sees it by this line
// (QT_LOGGING_RULES=sonvirelle.startup.info=true).
class FirstPaintReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            qCInfo(StartupLog) << "window painted";
            watched->removeEventFilter(this);
        }
        return false;
    }
};

void ReportFirstPaint(TMainWindow& window) {
    if (!StartupLog().isInfoEnabled()) {
        return;
    }
    if (QWidget* page = window.findChild<QWidget*>(QStringLiteral("ImageBG"))) {
        page->installEventFilter(new FirstPaintReport(&window));
    }
}

} // namespace

std::optional<QString> StartupRefusal(const ScreenInfo& screen, bool catalogueFound) {
    const int depth = screen.ColorDepth == 0 ? UnknownDepth : screen.ColorDepth;
    if (depth < MinimumDepth || screen.Width < MinimumWidth || screen.Height < MinimumHeight) {
        return QStringLiteral("The minimal screen-resolution to run\r\n"
                              "Sonvirelle is 800 x 600 x 16bit !");
    }
    if (!catalogueFound) {
        return QStringLiteral("File \"%1\" could not be loaded !")
            .arg(QString::fromLatin1(CatalogueFileName));
    }
    return std::nullopt;
}

ScreenInfo PrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    return {screen->geometry().width(), screen->geometry().height(), screen->depth()};
}

int RunProgram(QApplication& application, const ProgramStartOptions& options) {
    const QString catalogue =
        FindDataFile(options.ProgramDir, QString::fromLatin1(CatalogueFileName));
    if (const auto refusal = StartupRefusal(options.Screen, !catalogue.isEmpty())) {
        options.ShowMessage(*refusal);
        return 1;
    }
    // The window system puts it after the window's title; "Sonvirelle for Orvanto Zq4n" there
    // would repeat what the title says.
    application.setApplicationDisplayName(QStringLiteral("Sonvirelle"));

    auto splash = std::make_unique<TAboutWindow>();
    splash->SetSplashMode(true);
    splash->show();
    splash->repaint();

    EditorEnvironment environment;
    environment.CatalogueFile = catalogue;
    environment.HelpFile = FindDocumentFile(options.ProgramDir, QString::fromLatin1(HelpFileName));
    if (environment.HelpFile.isEmpty()) {
        environment.HelpFile =
            FindDocumentFile(options.ProgramDir, QString::fromLatin1(HelpSourceName));
    }
    environment.ProgramDir = options.ProgramDir;
    environment.SearchForInstrument = true;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!data.isEmpty()) {
        environment.SessionFolder = data + QStringLiteral("/session");
        environment.BackupFolder = data + QStringLiteral("/backups");
        environment.LibraryFile = LibraryStore::DefaultPath();
    }
    TMainWindow window(environment);
    AddEditorAreas(window);
    window.setAttribute(Qt::WA_QuitOnClose);
    window.OnCreated = [&] {
        ReportFirstPaint(window);
        window.show();
        splash.reset();
        if (options.OnWindowShown) {
            options.OnWindowShown(window);
        }
    };
    return application.exec();
}

} // namespace sonvirelle
