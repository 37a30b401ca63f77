// Guards the reading of the mount table and fstab, and which folders count as places of a
// mount that is missing.
#include "platform/Einhaengepunkte.h"
#include "support/TempOrdner.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qib;
using qibtest::TempOrdner;

namespace {

void datei_schreiben(const QByteArray& pfad, const QByteArray& inhalt) {
    QFile f(QString::fromUtf8(pfad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

TEST(Einhaengepunkte, ReadsTheMountPointsOfBothFilesWithTheirEscapes) {
    TempOrdner temp;
    const QByteArray fstab = temp.pfad() + "fstab";
    datei_schreiben(fstab, "# /etc/fstab\n\nUUID=1 / ext4 defaults 0 1\n"
                           "UUID=2\tnone\tswap\tsw\t0\t0\n"
                           "//srv/x /mnt/Mein\\040Netz/ cifs noauto 0 0\n"
                           "tmpfs /tmp tmpfs rw 0 0\n");
    EXPECT_EQ(einhaengepunkte_lesen(fstab), (QList<QByteArray>{"/", "/mnt/Mein Netz", "/tmp"}));
    EXPECT_TRUE(einhaengepunkte_lesen(temp.pfad() + "fehlt").isEmpty());

    const QByteArray tabelle = temp.pfad() + "mounts";
    datei_schreiben(tabelle, "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/anna/STICK vfat rw 0 0\n");
    const Einhaengepunkte punkte({tabelle, fstab, {"/media", "/mnt"}});
    EXPECT_TRUE(punkte.nicht_eingehaengt("/mnt/Mein Netz"));           // fstab, not mounted
    EXPECT_FALSE(punkte.nicht_eingehaengt("/tmp/x"));                  // nowhere named
    EXPECT_FALSE(punkte.nicht_eingehaengt("/media/anna/STICK/Fotos")); // covered by the stick
    EXPECT_TRUE(punkte.nicht_eingehaengt("/media/anna/ANDERER"));
    EXPECT_FALSE(punkte.nicht_eingehaengt("/media")); // the media folder itself
    EXPECT_FALSE(punkte.nicht_eingehaengt("/"));
}

} // namespace
