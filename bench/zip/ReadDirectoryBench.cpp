// Reads the directory of archives with 100,000 entries (a Zip64 archive, as more than 65,535
// entries need) and checks the goal: under 0.2 s, with a cost that follows the number of
// entries, not the archive's size. Exits with 1 when the goal is missed.
#include "ZipCrafter.h"
#include "zip/TZipEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEntries = 100'000;
constexpr double kGoalSeconds = 0.2;

QByteArray writeArchive(const QTemporaryDir& dir, const char* name, int dataBytes) {
    QList<qib::test::CraftedEntry> entries;
    entries.reserve(kEntries);
    const QByteArray data(dataBytes, 'd');
    for (int i = 0; i < kEntries; ++i)
        entries.append({"Daten/Ordner" + QByteArray::number(i / 100) + "/Datei" +
                            QByteArray::number(i) + ".txt",
                        data});
    const QByteArray path = dir.path().toUtf8() + '/' + name;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(qib::test::craftZip(entries, qib::test::CraftOptions().asZip64()));
    return path;
}

// The median of five reads, in seconds.
double medianRead(const QByteArray& path, qsizetype& entries) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        qib::TZipEngine engine;
        engine.Unattended = true;
        QElapsedTimer timer;
        timer.start();
        engine.setZipFileName(path);
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        entries = engine.EntryCount();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool met = true;
    for (const auto& [name, dataBytes] :
         {std::pair{"klein.zip", 10}, std::pair{"gross.zip", 1000}}) {
        const QByteArray path = writeArchive(dir, name, dataBytes);
        qsizetype entries = 0;
        const double seconds = medianRead(path, entries);
        const qint64 size = QFile(QString::fromUtf8(path)).size();
        std::printf("%s: %lld bytes, %lld entries read in %.3f s (median of 5)\n", name,
                    static_cast<long long>(size), static_cast<long long>(entries), seconds);
        met = met && entries == kEntries && seconds < kGoalSeconds;
    }
    std::printf("goal: under %.1f s for %d entries: %s\n", kGoalSeconds, kEntries,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
