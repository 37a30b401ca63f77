/*
 * Draws every picture of the program with QPainter into a 16-unit box, which zeichnen scales to
 * the pixmap's pixel size. A few small painters (folder, badge, cog, round sign with a mark) are
 * combined by knotenbild for the tree's node images, by malen for the named symbols and by
 * suchbild for the search frames. symbol wraps malen in an icon engine that draws each size and
 * mode on its first request and keeps the result.
 */
#include "main/Bilder.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

#include <functional>
#include <map>
#include <utility>

namespace qib::Bilder {

namespace {

QPixmap leer(int groesse) {
    QPixmap bild(groesse, groesse);
    bild.fill(Qt::transparent);
    return bild;
}

// A folder in a 16-unit box; offen draws the front flap tilted.
void ordner(QPainter& p, QColor farbe, bool offen, bool nurUmriss) {
    const QColor rand = farbe.darker(160);
    p.setPen(QPen(rand, 1));
    QPainterPath hinten;
    hinten.moveTo(1.5, 3.5);
    hinten.lineTo(6, 3.5);
    hinten.lineTo(7.5, 5);
    hinten.lineTo(14.5, 5);
    hinten.lineTo(14.5, 13.5);
    hinten.lineTo(1.5, 13.5);
    hinten.closeSubpath();
    // The back with its tab is filled a shade darker than the front so the two parts stay apart;
    // outline-only folders fill both white.
    p.setBrush(nurUmriss ? QBrush(Qt::white) : QBrush(farbe.darker(115)));
    p.drawPath(hinten);
    QPainterPath vorne;
    if (offen) {
        vorne.moveTo(3.5, 7.5);
        vorne.lineTo(15.5, 7.5);
        vorne.lineTo(13.5, 13.5);
        vorne.lineTo(1.5, 13.5);
    } else {
        vorne.moveTo(1.5, 6.5);
        vorne.lineTo(14.5, 6.5);
        vorne.lineTo(14.5, 13.5);
        vorne.lineTo(1.5, 13.5);
    }
    vorne.closeSubpath();
    if (nurUmriss)
        p.setPen(QPen(rand, 1, Qt::DotLine));
    p.setBrush(nurUmriss ? QBrush(Qt::white) : QBrush(farbe));
    p.drawPath(vorne);
}

// A small round badge in the lower right corner.
void abzeichen(QPainter& p, QColor farbe, bool plus) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(farbe);
    // The badge fills the square from 8.5 to 15.5, centred on (12, 12), over the folder's lower
    // right corner; the white pen rims it against the folder.
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Plus: a vertical and a horizontal stroke through the centre; otherwise two diagonals form a
    // cross.
    if (plus) {
        p.drawLine(QPointF(12, 10.3), QPointF(12, 13.7));
        p.drawLine(QPointF(10.3, 12), QPointF(13.7, 12));
    } else {
        p.drawLine(QPointF(10.6, 10.6), QPointF(13.4, 13.4));
        p.drawLine(QPointF(13.4, 10.6), QPointF(10.6, 13.4));
    }
}

// The default entry: a cog.
void zahnrad(QPainter& p) {
    p.setPen(QPen(QColor(40, 70, 130), 1));
    p.setBrush(QColor(90, 130, 200));
    QPainterPath rad;
    // Sixteen corner points at steps of π/8 alternate between radius 7.2 and 5.4 around (8, 8),
    // giving eight teeth; i = 0 lies at (15.2, 8), i = 1 at angle π/8 on the inner radius.
    for (int i = 0; i < 16; ++i) {
        const double winkel = i * M_PI / 8;
        const double r = (i % 2 == 0) ? 7.2 : 5.4;
        const QPointF punkt(8 + r * qCos(winkel), 8 + r * qSin(winkel));
        i == 0 ? rad.moveTo(punkt) : rad.lineTo(punkt);
    }
    rad.closeSubpath();
    p.drawPath(rad);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 2.3, 2.3);
}

const QColor gelb(240, 200, 80);
const QColor grau(170, 170, 170);
const QColor gruen(40, 160, 60);
const QColor rot(200, 40, 40);
const QColor blau(50, 100, 190);

// Draws a picture in a 16-unit box scaled to the pixmap's size.
template <typename Zeichnen> QPixmap zeichnen(int groesse, Zeichnen zeichne) {
    QPixmap bild = leer(groesse);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by groesse / 16 maps the 16-unit drawings onto any size: at 48 pixels one unit is 3
    // pixels, at 16 exactly one.
    p.scale(groesse / 16.0, groesse / 16.0);
    zeichne(p);
    return bild;
}

// Each folder kind comes as a pair, closed first then open (0/1, 3/4, 5/6, 7/8); the open flag
// tests for the pair's second index.
QPixmap knotenbild(int index) {
    return zeichnen(16, [index](QPainter& p) {
        switch (index) {
        case 0:
        case 1:
            ordner(p, gelb, index == 1, false);
            break;
        case 2:
            zahnrad(p);
            break;
        case 3:
        case 4:
            ordner(p, grau, index == 4, true);
            break;
        case 5:
        case 6:
            ordner(p, gelb, index == 6, false);
            abzeichen(p, gruen, true);
            break;
        // Every index not listed, 7 and 8 among them, draws the paler folder with the red cross;
        // only 8 is open.
        default:
            ordner(p, gelb.lighter(125), index == 8, false);
            abzeichen(p, rot, false);
            break;
        }
    });
}

// A round sign with a white mark, for the toolbar and the groups.
void zeichen(QPainter& p, QColor farbe, const std::function<void(QPainter&)>& marke) {
    // The disc spans 1 to 15 with a darker rim; the mark is then drawn in a thick white
    // round-capped pen without fill, so a mark only draws lines, arcs or text.
    p.setPen(QPen(farbe.darker(150), 0.8));
    p.setBrush(farbe);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    marke(p);
}

void pfeil_nach_unten(QPainter& p) {
    p.drawLine(QPointF(8, 4), QPointF(8, 11));
    p.drawLine(QPointF(5, 8.5), QPointF(8, 11.5));
    p.drawLine(QPointF(11, 8.5), QPointF(8, 11.5));
}

void buchstabe(QPainter& p, const QString& text) {
    QFont schrift = p.font();
    schrift.setBold(true);
    schrift.setPixelSize(10);
    p.setFont(schrift);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, text);
}

} // namespace

// Draws images 0 to 8 at 16 pixels on each call; the array index equals the node image number.
std::array<QPixmap, 9> knotenbilder() {
    std::array<QPixmap, 9> bilder;
    for (int i = 0; i < 9; ++i)
        bilder[std::size_t(i)] = knotenbild(i);
    return bilder;
}

void malen(Symbol art, QPainter& p) {
    switch (art) {
    case Symbol::Programm:
        ordner(p, gelb, false, false);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        // Four short dashes at y 8, 9.5, 11 and 12.5 (the loop stops before 13) mark the program's
        // folder.
        for (double y = 8; y < 13; y += 1.5)
            p.drawLine(QPointF(7.5, y), QPointF(8.5, y));
        break;
    case Symbol::Archivieren:
        zeichen(p, gruen, pfeil_nach_unten);
        break;
    case Symbol::Herunterfahren:
        zeichen(p, rot, [](QPainter& q) {
            // Qt counts angles in sixteenths of a degree from three o'clock: the arc starts at 120
            // degrees and runs 300, leaving a gap at the top between 60 and 120 degrees that the
            // vertical stroke fills.
            q.drawArc(QRectF(4.5, 4.5, 7, 7), 120 * 16, 300 * 16);
            q.drawLine(QPointF(8, 3.5), QPointF(8, 8));
        });
        break;
    case Symbol::OrdnerHinzu:
        ordner(p, gelb, false, false);
        abzeichen(p, gruen, true);
        break;
    case Symbol::OrdnerWeg:
        ordner(p, gelb, false, false);
        abzeichen(p, rot, false);
        break;
    case Symbol::Hilfe:
        zeichen(p, blau, [](QPainter& q) { buchstabe(q, "?"); });
        break;
    case Symbol::Info:
        zeichen(p, blau, [](QPainter& q) { buchstabe(q, "i"); });
        break;
    case Symbol::Beenden:
        zeichen(p, grau.darker(130), [](QPainter& q) {
            q.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            q.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        });
        break;
    case Symbol::NichtSichern:
        ordner(p, gelb.lighter(125), false, false);
        abzeichen(p, rot, false);
        break;
    case Symbol::Erben:
        ordner(p, gelb, false, false);
        zeichen(p, blau, [](QPainter& q) { q.drawLine(QPointF(8, 4), QPointF(8, 12)); });
        break;
    case Symbol::Konfiguration:
        zahnrad(p);
        break;
    case Symbol::Assistent:
        zeichen(p, gruen, [](QPainter& q) { buchstabe(q, "A"); });
        break;
    case Symbol::Hintergrund:
        zeichen(p, blau, [](QPainter& q) {
            q.drawLine(QPointF(8, 8), QPointF(8, 4));
            q.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        });
        break;
    case Symbol::Update:
        zeichen(p, gruen, [](QPainter& q) { buchstabe(q, "U"); });
        break;
    }
}

namespace {

// Draws the picture at the size and in the mode asked for, when it is asked for: a run
// without a display shows none of the toolbar's pictures, and drawing every picture in four
// sizes took a third of the program's start. Each size is drawn once.
class GemaltesSymbol final : public QIconEngine {
public:
    explicit GemaltesSymbol(Symbol art) : Art(art) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // Non-square requests use the shorter side: 32 × 24 gives a 24-pixel picture.
        const int groesse = qMin(size.width(), size.height());
        // The cache key is size and mode; the state is ignored, so On and Off share a picture. The
        // lookup inserts an empty entry that the next lines fill.
        QPixmap& bild = Gemalt[{groesse, int(mode)}];
        // A null entry means not yet drawn; a size of zero or less stays null and is returned as
        // such.
        if (bild.isNull() && groesse > 0) {
            bild = zeichnen(groesse, [this](QPainter& p) { malen(Art, p); });
            // Disabled and selected pictures as the style derives them from the normal one.
            if (mode == QIcon::Disabled || mode == QIcon::Selected) {
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                bild = QApplication::style()->generatedIconPixmap(mode, bild, &option);
            }
        }
        return bild;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int groesse = qMin(size.width(), size.height());
        return {groesse, groesse};
    }
    // The sizes offered to Qt when it picks one; any other size is still drawn on request.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
    }
    QIconEngine* clone() const override { return new GemaltesSymbol(*this); }

private:
    Symbol Art;
    std::map<std::pair<int, int>, QPixmap> Gemalt;
};

} // namespace

QIcon symbol(Symbol art) {
    return QIcon(new GemaltesSymbol(art));
}

QPixmap suchbild(int bild) {
    return zeichnen(48, [bild](QPainter& p) {
        ordner(p, gelb, true, false);
        // A magnifier circling over the folder.
        const double winkel = bild * M_PI / 4;
        const QPointF mitte(8 + 3 * qCos(winkel), 8 + 3 * qSin(winkel));
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(220, 235, 255, 200));
        p.drawEllipse(mitte, 2.8, 2.8);
        p.drawLine(mitte + QPointF(2, 2), mitte + QPointF(4.2, 4.2));
    });
}

} // namespace qib::Bilder
