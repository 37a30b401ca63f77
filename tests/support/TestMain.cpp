#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test gets a program folder of its own, made before it starts and removed after it: a
// settings file one test saves must never be loaded by the next, and a folder left from an
// earlier run must change nothing.
class EigenerProgrammordner final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        vorher_ = qgetenv("QIB_PROGRAMMORDNER");
        ordner_ = std::make_unique<QTemporaryDir>();
        qputenv("QIB_PROGRAMMORDNER", QFile::encodeName(ordner_->path()) + "/");
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        qputenv("QIB_PROGRAMMORDNER", vorher_);
        ordner_.reset();
    }

    QByteArray vorher_;
    std::unique_ptr<QTemporaryDir> ordner_;
};

} // namespace

// One QApplication for the whole test binary, on the offscreen platform unless a test run
// asks for another, so that windows can be created and driven without a display.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EigenerProgrammordner);
    return RUN_ALL_TESTS();
}
