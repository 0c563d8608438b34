#pragma once

// What a test or render program sets before its application starts: offscreen unless another
// platform is asked for, and a scratch configuration folder, so that the user's preferences are
// neither read nor changed. Lives as long as the object.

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
    }

private:
    QTemporaryDir Configuration;
};

} // namespace sonvirelle::testing
