// The structural cases beside the reader's fuzz entry, through the whole component: each case
// of the unzip library's table is listed by the directory reader and restored with the real
// libraries, as a restore does it. Each must end in a message or in the archive's files whole;
// none may crash, hang, write beside the restore folder or leave a temporary file.
#include "StructuralCases.h"
#include "ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace qib;
using namespace qib::test;
using namespace qib::structuralcases;

namespace {

// Every file below root, as relative name -> content.
QList<std::pair<QByteArray, QByteArray>> filesBelow(const QString& root) {
    QList<std::pair<QByteArray, QByteArray>> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        files.append({QDir(root).relativeFilePath(file.fileName()).toUtf8(), file.readAll()});
    }
    return files;
}

QList<QByteArray> contents(const QList<std::pair<QByteArray, QByteArray>>& files) {
    QList<QByteArray> out;
    for (const auto& [name, content] : files)
        out.append(content);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ZipStructuralTest, EveryFieldAtItsEdgesEndsInAMessageOrTheFiles) {
    const SampleArchive sample = sampleArchive();
    QList<std::pair<QByteArray, QByteArray>> sampleFiles;
    for (const auto& [name, content] : sample.files)
        sampleFiles.append({QByteArray::fromStdString(name), QByteArray::fromStdString(content)});
    EngineFixture f;
    f.engine.setLibDirectory(QIB_BIN_DIR);
    f.engine.ExtrOptions = ExtrDirNames;
    f.engine.Password = QByteArray::fromStdString(sample.password);
    const QByteArray base = f.path("ziel");
    size_t clean = 0;
    const auto cases = structuralCases(sample);
    RecordProperty("cases", static_cast<int>(cases.size()));
    for (const StructuralCase& c : cases) {
        SCOPED_TRACE(c.name);
        f.messages.clear();
        const QByteArray archive = f.write("QIB_Probe00.zip", QByteArray::fromStdString(c.bytes));
        f.engine.setZipFileName(archive);
        f.engine.FSpecArgs.clear();
        f.engine.RootDir = base;
        f.engine.ExtrBaseDir = base + '/';
        f.engine.ExtractFiles();
        // The component's own messages set LastErrorCode; the libraries' come with their code.
        const bool reported = f.engine.LastErrorCode() != 0 ||
                              std::any_of(f.messages.begin(), f.messages.end(),
                                          [](const auto& m) { return m.first != 0; });
        const auto restored = filesBelow(QString::fromUtf8(base));
        for (const auto& [name, content] : restored)
            EXPECT_FALSE(name.contains(".qibunz-")) << name.constData();
        if (!reported) {
            ++clean; // a shorter name length makes another sound archive: names may differ
            EXPECT_EQ(contents(restored), contents(sampleFiles))
                << f.engine.LastMessage().constData();
        }
        const QStringList beside =
            QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(beside == QStringList({"QIB_Probe00.zip"}) ||
                    beside == QStringList({"QIB_Probe00.zip", "ziel"}))
            << beside.join(' ').toStdString();
        QDir(QString::fromUtf8(base)).removeRecursively();
    }
    EXPECT_GT(clean, 0u);
    EXPECT_LT(clean, cases.size());
}

} // namespace
