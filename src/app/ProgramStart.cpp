#include "ProgramStart.h"

#include "DataFiles.h"
#include "EditorAreas.h"
#include "SingleInstance.h"
#include "TAboutWindow.h"
#include "TMainWindow.h"

#include <QApplication>
#include <QDir>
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

// Sees the window begin to close. A close taken back (the session could not be written and the
// user kept the window) leaves the window enabled; one that goes on disables it until it is gone.
class CloseWatch : public QObject {
public:
    explicit CloseWatch(TMainWindow& window) : QObject(&window), Window(window) {
        window.installEventFilter(this);
    }
    bool Closing() const { return CloseAsked && !Window.isEnabled(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        CloseAsked = CloseAsked || event->type() == QEvent::Close;
        return false;
    }

private:
    TMainWindow& Window;
    bool CloseAsked = false;
};

// A later start asked for the window: brought to the front, out of the task bar if need be.
bool BringToFront(TMainWindow& window, const CloseWatch& watch) {
    if (watch.Closing()) {
        return false; // the later start waits until this one has let the data folder go
    }
    if (window.Created()) {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    }
    return true; // a window still being created comes to the front when it is shown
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
    application.setApplicationDisplayName(QStringLiteral("Sonvirelle for Orvanto Zq4n"));

    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::optional<SingleInstance> instance;
    if (!data.isEmpty()) {
        switch (instance.emplace(data).Claim()) {
        case SingleInstance::Outcome::First:
            break;
        case SingleInstance::Outcome::PassedOn:
            return 0;
        case SingleInstance::Outcome::NoAnswer:
            options.ShowMessage(QStringLiteral("Sonvirelle is already running with the data "
                                               "folder %1, but it does not answer.\nClose it, "
                                               "or end it, and start Sonvirelle again.")
                                    .arg(QDir::toNativeSeparators(data)));
            return 1;
        }
    }

    auto splash = std::make_unique<TAboutWindow>();
    splash->SetSplashMode(true);
    splash->show();
    splash->repaint();

    EditorEnvironment environment;
    environment.CatalogueFile = catalogue;
    environment.HelpFile = FindDataFile(options.ProgramDir, QString::fromLatin1(HelpFileName));
    environment.ProgramDir = options.ProgramDir;
    environment.SearchForInstrument = true;
    if (!data.isEmpty()) {
        environment.SessionFolder = data + QStringLiteral("/session");
        environment.BackupFolder = data + QStringLiteral("/backups");
        environment.LibraryFile = LibraryStore::DefaultPath();
    }
    TMainWindow window(environment);
    if (instance) {
        const CloseWatch* watch = new CloseWatch(window);
        instance->OnActivate = [&window, watch] { return BringToFront(window, *watch); };
    }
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
