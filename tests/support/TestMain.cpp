#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole test binary, on the offscreen platform unless a test run
// asks for another, so that windows can be created and driven without a display.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
