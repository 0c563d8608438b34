#include <QApplication>

#include <gtest/gtest.h>

// The port paints its icons and may show a tray entry, so the tests run in a widget application
// (offscreen unless the environment chose a platform).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
