#include "tree/TreeViewEx.h"

#include "config/DateiZugriff.h"

#include <QBuffer>
#include <QtEndian>

namespace qib {

namespace {

// The smallest node block: caption length 0, five integers, child count.
constexpr qint64 KleinsterBlock = 7 * 4;
// Deeper nesting than any real folder path has only comes from a damaged file; it would
// otherwise overflow the stack while loading.
constexpr int MaxTiefe = 4096;

void schreibe_int(QIODevice& stream, qint32 wert) {
    char bytes[4];
    qToLittleEndian(wert, bytes);
    stream.write(bytes, 4);
}

} // namespace

// Reads the stream field by field and tells whether the bytes that remain can still hold what
// a count or length promises.
class TTreeViewEx::Leser final {
public:
    explicit Leser(QIODevice& stream) : Stream(stream) {}
    bool lies_int(qint32& wert) {
        char bytes[4];
        if (Stream.read(bytes, 4) != 4)
            return false;
        wert = qFromLittleEndian<qint32>(bytes);
        return true;
    }
    bool lies_bytes(qint32 anzahl, QByteArray& bytes) {
        if (anzahl < 0 || anzahl > Stream.bytesAvailable())
            return false;
        bytes = Stream.read(anzahl);
        return bytes.size() == anzahl;
    }
    bool reicht_fuer_bloecke(qint32 anzahl) const {
        return anzahl >= 0 && anzahl <= Stream.bytesAvailable() / KleinsterBlock;
    }

private:
    QIODevice& Stream;
};

void TTreeViewEx::SaveTreeToFile(const QByteArray& dateiname) {
    QByteArray inhalt;
    QBuffer puffer(&inhalt);
    puffer.open(QIODevice::WriteOnly);
    SaveTreeToStream(&puffer);
    schreibe_datei_atomar(dateiname, inhalt, lesbarkeit_im_programmordner(dateiname));
}

bool TTreeViewEx::LoadTreeFromFile(const QByteArray& dateiname) {
    Beiseitegelegt.clear();
    auto inhalt = lies_datei(dateiname);
    if (!inhalt)
        return false;
    QBuffer puffer(&*inhalt);
    puffer.open(QIODevice::ReadOnly);
    if (LoadTreeFromStream(&puffer))
        return true;
    Beiseitegelegt = datei_beiseitelegen(dateiname, ".defekt");
    return false;
}

void TTreeViewEx::SaveTreeToStream(QIODevice* stream) {
    if (!stream)
        return;
    schreibe_int(*stream, Baum.topLevelCount());
    for (const auto& node : Baum.topLevel())
        SaveNode(*stream, node.get());
}

void TTreeViewEx::SaveNode(QIODevice& stream, FolderNode* node) {
    WriteCountedString(stream, node->Caption);
    schreibe_int(stream, node->level());
    schreibe_int(stream, node->ImageIndex);
    schreibe_int(stream, node->StateIndex);
    schreibe_int(stream, node->SelectedIndex);
    int groesse = -1;
    if (OnRequestDataSize)
        OnRequestDataSize(*this, node, groesse);
    schreibe_int(stream, groesse);
    if (groesse > 0)
        stream.write(node->Daten.bytes().leftJustified(groesse, '\0', true));
    schreibe_int(stream, node->childCount());
    for (const auto& kind : node->children())
        SaveNode(stream, kind.get());
}

void TTreeViewEx::WriteCountedString(QIODevice& stream, const QByteArray& text) {
    schreibe_int(stream, static_cast<qint32>(text.size()));
    stream.write(text);
}

bool TTreeViewEx::LoadTreeFromStream(QIODevice* stream) {
    if (!stream)
        return true;
    Leser leser(*stream);
    qint32 anzahl = 0;
    if (!leser.lies_int(anzahl) || !leser.reicht_fuer_bloecke(anzahl))
        return false;
    // The tree is built apart and replaces the old one only when the whole stream was read.
    std::vector<std::unique_ptr<FolderNode>> top;
    for (qint32 i = 0; i < anzahl; ++i)
        if (!LoadNode(leser, nullptr, top, 0))
            return false;
    Baum.ersetzen(std::move(top));
    return true;
}

bool TTreeViewEx::ReadCountedString(Leser& leser, QByteArray& text) {
    qint32 laenge = 0;
    return leser.lies_int(laenge) && leser.lies_bytes(laenge, text);
}

bool TTreeViewEx::LoadNode(Leser& leser, FolderNode* parent,
                           std::vector<std::unique_ptr<FolderNode>>& top, int tiefe) {
    if (tiefe > MaxTiefe)
        return false;
    QByteArray caption;
    qint32 level = 0, image = 0, state = 0, selected = 0, groesse = 0, kinder = 0;
    if (!ReadCountedString(leser, caption) || !leser.lies_int(level) || !leser.lies_int(image) ||
        !leser.lies_int(state) || !leser.lies_int(selected) || !leser.lies_int(groesse))
        return false;
    QByteArray daten;
    if (groesse > 0 && !leser.lies_bytes(groesse, daten))
        return false;
    if (!leser.lies_int(kinder) || !leser.reicht_fuer_bloecke(kinder))
        return false;

    auto neu = std::make_unique<FolderNode>(caption);
    neu->ImageIndex = image;
    neu->StateIndex = state;
    neu->SelectedIndex = selected;
    neu->Daten = TFolderSettings::ausBytes(daten);
    // Only the sign of the level counts: a block at level 0 or less is a top-level node
    // wherever it stands; the nesting comes from the child counts.
    FolderNode* node = (level <= 0 || !parent) ? top.emplace_back(std::move(neu)).get()
                                               : parent->kind_anhaengen(std::move(neu));
    if (OnNodeLoaded)
        OnNodeLoaded(*this, node);
    for (qint32 i = 0; i < kinder; ++i)
        if (!LoadNode(leser, node, top, tiefe + 1))
            return false;
    return true;
}

} // namespace qib
