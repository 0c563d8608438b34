#pragma once

// What a test or render program sets before its application starts: offscreen unless another
// platform is asked for, and scratch configuration and data folders, so that the user's
// preferences and backups are neither read nor changed. Lives as long as the object.

#include <QTemporaryDir>
#include <QtGlobal>

namespace sonvirelle::testing {

class ScratchQtEnvironment {
public:
    ScratchQtEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qputenv("XDG_CONFIG_HOME", Configuration.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", Data.path().toLocal8Bit());
    }

private:
    QTemporaryDir Configuration;
    QTemporaryDir Data;
};

} // namespace sonvirelle::testing
