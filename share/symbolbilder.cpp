// Draws the program's icon into the files of the hicolor icon theme: a scalable SVG and one PNG
// per size, all from the same drawing the windows and the tray use, so that the launcher shows
// the very icon of the running program.
//
//   qib_symbolbilder <folder>   writes <folder>/scalable/apps/qibarchiver.svg and
//                               <folder>/<n>x<n>/apps/qibarchiver.png
#include "main/Bilder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

using qib::Bilder::Symbol;

void zeichnen(QPaintDevice& ziel, int groesse) {
    QPainter p(&ziel);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(groesse / 16.0, groesse / 16.0);
    qib::Bilder::malen(Symbol::Programm, p);
}

bool svg(const QString& ordner) {
    QDir().mkpath(ordner);
    QSvgGenerator svg;
    svg.setFileName(ordner + "/qibarchiver.svg");
    svg.setSize({256, 256});
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle("QIB Archiver SE");
    zeichnen(svg, 256);
    return QFile::exists(ordner + "/qibarchiver.svg");
}

bool png(const QString& ordner, int groesse) {
    QDir().mkpath(ordner);
    QImage bild(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    zeichnen(bild, groesse);
    return bild.save(ordner + "/qibarchiver.png");
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: qib_symbolbilder <folder>\n", stderr);
        return 2;
    }
    const QString wurzel = QString::fromLocal8Bit(argv[1]);
    bool gut = svg(wurzel + "/scalable/apps");
    for (int groesse : {16, 22, 24, 32, 48, 64, 128, 256})
        gut = png(wurzel + QString("/%1x%1/apps").arg(groesse), groesse) && gut;
    return gut ? 0 : 1;
}
