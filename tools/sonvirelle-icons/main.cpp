// sonvirelle-icons: writes the application icon as an icon-theme tree, for installing.
//   sonvirelle-icons OUTPUT-FOLDER APPLICATION-ID
// gives OUTPUT-FOLDER/hicolor/<N>x<N>/apps/APPLICATION-ID.png at the usual sizes and
// OUTPUT-FOLDER/hicolor/scalable/apps/APPLICATION-ID.svg.

#include "AppIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Makes the parent folders first, as QFile does not create them; a folder that cannot be made
// shows up as a failed open.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Each step runs only if the one before it succeeded. The flush brings out errors that Qt's
    // buffer would otherwise hide until the file closes, when no result is returned.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: sonvirelle-icons OUTPUT-FOLDER APPLICATION-ID\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    const QString name = QString::fromLocal8Bit(argv[2]);
    using sonvirelle::AppIcon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // The first arg() fills both %1 marks and the second fills %2, so size 48 and name demo
        // give hicolor/48x48/apps/demo.png.
        const QString path = root + QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(name);
        QDir().mkpath(QFileInfo(path).path());
        if (!AppIcon::Paint(size).save(path, "PNG")) {
            std::fprintf(stderr, "sonvirelle-icons: cannot write %s\n", qPrintable(path));
            // Stops at the first size that fails; icons already written stay in place.
            return 1;
        }
    }
    const QString svg = root + QStringLiteral("scalable/apps/%1.svg").arg(name);
    if (!WriteFile(svg, AppIcon::Svg())) {
        std::fprintf(stderr, "sonvirelle-icons: cannot write %s\n", qPrintable(svg));
        return 1;
    }
    return 0;
}
