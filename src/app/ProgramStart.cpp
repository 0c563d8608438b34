#include "ProgramStart.h"

#include "BankArea.h"
#include "DataFiles.h"
#include "DataPaths.h"
#include "EditorAreas.h"
#include "SingleInstance.h"
#include "Skin.h"
#include "SystemTrayIcon.h"
#include "TAboutWindow.h"
#include "TMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <utility>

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

// What later starts and the command line ask of the window. A window that is closing refuses
// them, so the later start waits for the data folder; a window that only takes no input for a
// while (the start-up exchange, a user-bank transfer) keeps the files until it takes input
// again, as a user would.
class StartRequests : public QObject {
public:
    StartRequests(TMainWindow& window, BankArea& bank)
        : QObject(&window), Window(window), Bank(bank) {
        window.installEventFilter(this);
    }
    // Opens bank, performance and SysEx files in the order given, as their LOAD buttons do.
    void Open(const QStringList& files) {
        Waiting += files;
        if (Window.isEnabled() && Window.Created()) {
            for (const QString& file : std::exchange(Waiting, {})) {
                Bank.OpenFile(file);
            }
        }
    }

    // A later start asked for the window: brought to the front, out of the task bar if need be.
    bool Activate(const QStringList& files) {
        if (Window.IsClosing()) {
            return false; // the later start waits until this one has let the data folder go
        }
        if (!Window.Created()) {
            return false; // asked again in a moment, once the window is there
        }
        Window.setWindowState((Window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        Window.show();
        Window.raise();
        Window.activateWindow();
        Open(files);
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && !Waiting.isEmpty()) {
            QTimer::singleShot(0, this, [this] { Open({}); });
        }
        return false;
    }

private:
    TMainWindow& Window;
    BankArea& Bank;
    QStringList Waiting;
};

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

    const QString data = DataPaths::DataFolder();
    std::optional<SingleInstance> instance;
    if (!data.isEmpty()) {
        switch (instance.emplace(data).Claim(options.Files)) {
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

    // The window's control pictures and page art are painted beside the splash and the
    // window's construction, on a core of their own where there is one.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const auto paintedAhead = Skin::PaintAhead(screen != nullptr ? screen->devicePixelRatio() : 1.0,
                                               EditorPage::Performance);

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
    if (!data.isEmpty()) {
        environment.SessionFolder = DataPaths::SessionFolder();
        environment.BackupFolder = DataPaths::BackupFolder();
        environment.LibraryFile = DataPaths::LibraryPath();
    }
    // The MIDI port's activity shows in the desktop's notification area.
    TVurxMidiPort::MakeTrayIcon = MakeSystemTrayIcon;
    TMainWindow window(environment);
    auto* requests = new StartRequests(window, AddEditorAreas(window));
    if (instance) {
        instance->OnActivate = [requests](const QStringList& files) {
            return requests->Activate(files);
        };
    }
    window.setAttribute(Qt::WA_QuitOnClose);
    window.OnCreated = [&] {
        ReportFirstPaint(window);
        window.show();
        splash.reset();
        if (options.OnWindowShown) {
            options.OnWindowShown(window);
        }
        requests->Open(options.Files);
    };
    return application.exec();
}

} // namespace sonvirelle
