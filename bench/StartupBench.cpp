// Start-up to a painted window and the resident memory then. The bench starts itself again as a
// fresh process for every run and takes the time from the start of that process to the line it
// prints once the window is painted. (The instrument's start-up pause runs while the window is
// shown.)
//
//   startup_bench [runs, default 10]

#include "BenchWindow.h"

#include <QProcess>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

constexpr const char* OnceOption = "--once";

// One start-up: the window on the built-in emulator, painted once created; prints the resident
// memory and exits.
int StartOnce(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    ScratchEnvironment::UseDevice(BuiltInEmulatorName);
    EditorEnvironment environment;
    environment.MakeBackends = BuiltInEmulatorOnly;
    PrintingPrompts prompts;
    environment.Prompts = &prompts;
    environment.CatalogueFile = QStringLiteral(SONVIRELLE_SOURCE_DIR "/data/Patches.dat");
    TMainWindow window(environment);
    AddEditorAreas(window);
    window.OnCreated = [&] {
        window.show();
        window.grab();
        std::printf("painted %ld\n", ResidentKilobytes());
        std::fflush(stdout);
        window.close();
    };
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == OnceOption) {
        return StartOnce(argc, argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QCoreApplication application(argc, argv);
    std::vector<double> times;
    std::vector<long> resident;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(OnceOption)});
        QByteArray line;
        while (!line.startsWith("painted") &&
               (child.canReadLine() || child.waitForReadyRead(20000))) {
            if (child.canReadLine()) {
                line = child.readLine().trimmed();
            }
        }
        const double took = Milliseconds(clock);
        child.waitForFinished(20000);
        if (!line.startsWith("painted")) {
            std::fprintf(stderr, "run %d: no painted window\n", run + 1);
            return 1;
        }
        times.push_back(took);
        resident.push_back(line.mid(8).toLong());
        std::printf("run %2d: %6.1f ms to the painted window, %5.1f MB resident\n", run + 1, took,
                    static_cast<double>(resident.back()) / 1024);
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up: median %.1f ms, min %.1f, max %.1f; resident memory: max %.1f MB\n",
                times[times.size() / 2], times.front(), times.back(),
                static_cast<double>(*std::max_element(resident.begin(), resident.end())) / 1024);
    return 0;
}
