#include "platform/Programmordner.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class ProgrammordnerTest : public ::testing::Test {
protected:
    void SetUp() override { saved = qgetenv("QIB_PROGRAMMORDNER"); }
    void TearDown() override { qputenv("QIB_PROGRAMMORDNER", saved); }
    QByteArray saved;
};

TEST_F(ProgrammordnerTest, EnvironmentFolderGetsTrailingSeparator) {
    qputenv("QIB_PROGRAMMORDNER", "/tmp/qib");
    EXPECT_EQ(qib::Programmordner(), "/tmp/qib/");
    qputenv("QIB_PROGRAMMORDNER", "/tmp/qib/");
    EXPECT_EQ(qib::Programmordner(), "/tmp/qib/");
}

TEST_F(ProgrammordnerTest, WithoutEnvironmentItIsTheProgramFolder) {
    qunsetenv("QIB_PROGRAMMORDNER");
    EXPECT_EQ(qib::Programmordner(),
              QFile::encodeName(QCoreApplication::applicationDirPath()) + "/");
}

} // namespace
