#pragma once

// The start of a program that renders the editor to PNG files: the scratch environment, the
// application and the output folder from the command line.

#include "ScratchQtEnvironment.h"

#include <QApplication>
#include <QDir>

namespace sonvirelle::testing {

// The environment is a base so that it is set before the application reads it.
class RenderToolStart : private ScratchQtEnvironment {
public:
    RenderToolStart(int& argc, char** argv)
        : Application(argc, argv),
          Output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()) {}

    QApplication Application;
    const QDir Output;
};

} // namespace sonvirelle::testing
