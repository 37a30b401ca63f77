// Guards the backup log's exact text: the 75-column box, the centred configuration name and
// the CR LF line ends, against a golden file for a fixed date and time.
#include "archive/BackupLog.h"

#include "config/DateiZugriff.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(BackupLog, MatchesTheGoldenFile) {
    const QList<QByteArray> zeilen = {"|---/", "|   |---(home)_SingleUser00.zip",
                                      "|   |   |---(anna)_SingleUser01.zip",
                                      "|---(Standardeinstellungen)_SingleUser"};
    EXPECT_EQ(qib::backup_log_text("SingleUser", "07.12.2026", "14:05:09", zeilen),
              qib::lies_datei(QIB_ARCHIVE_GOLDEN "/backup_log_SingleUser.txt"));
}

QByteArray namenszeile(const QByteArray& name) {
    return qib::backup_log_text(name, "d", "t", {}).split('\n').at(4).chopped(1);
}

TEST(BackupLog, TheNameIsCentred) {
    struct {
        QByteArray name;
        qsizetype links, rechts;
    } const faelle[] = {
        {"SingleUser", 29, 30}, // ten characters: 29 blanks before, 30 after
        {"", 34, 35},
        {"M\xc3\xbcller", 31, 32}, // six characters in seven UTF-8 bytes
        {QByteArray(69, 'x'), 0, 0},
        {QByteArray(70, 'x'), 0, 0}, // too long: no blanks, the line grows
    };
    for (const auto& f : faelle) {
        const QByteArray zeile = namenszeile(f.name);
        EXPECT_EQ(zeile, "##" + QByteArray(f.links, ' ') + '"' + f.name + '"' +
                             QByteArray(f.rechts, ' ') + "##")
            << f.name.data();
        if (f.name.size() <= 69) {
            EXPECT_EQ(QString::fromUtf8(zeile).size(), 75);
        }
    }
}

} // namespace
