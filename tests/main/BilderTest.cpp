// Guards the pictures drawn on demand: every symbol at every size asked for, and the disabled
// form derived from the normal one.
#include "main/Bilder.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace qib;

TEST(Bilder, SymbolsAreDrawnAtTheSizeAskedForAndGreyedWhenDisabled) {
    for (int art = int(Bilder::Symbol::Programm); art <= int(Bilder::Symbol::Update); ++art) {
        SCOPED_TRACE(art);
        const QIcon icon = Bilder::symbol(Bilder::Symbol(art));
        ASSERT_FALSE(icon.isNull());
        for (int groesse : {16, 24, 40, 48}) {
            const QPixmap bild = icon.pixmap(groesse);
            EXPECT_EQ(bild.size(), QSize(groesse, groesse));
            QImage leer(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
            leer.fill(Qt::transparent);
            EXPECT_NE(bild.toImage().convertToFormat(leer.format()), leer)
                << "nothing drawn at " << groesse;
        }
        EXPECT_NE(icon.pixmap(24, QIcon::Disabled).toImage(), icon.pixmap(24).toImage());
    }
}
