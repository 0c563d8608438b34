#pragma once

// The start of a program that renders the editor to PNG files: offscreen unless another platform
// is asked for, with a scratch configuration so the user's preferences are neither read nor
// changed, and the output folder from the command line.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace sonvirelle::testing {

// A base, so that the environment is set before the application reads it.
class RenderToolEnvironment {
protected:
    RenderToolEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qputenv("XDG_CONFIG_HOME", Configuration.path().toLocal8Bit());
    }

private:
    QTemporaryDir Configuration;
};

class RenderToolStart : private RenderToolEnvironment {
public:
    RenderToolStart(int& argc, char** argv)
        : Application(argc, argv),
          Output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()) {}

    QApplication Application;
    const QDir Output;
};

} // namespace sonvirelle::testing
