// Fuzz entry of the settings file loader: any bytes must either load as a tree or be refused
// as damaged, without reading past the input, overflowing the stack or allocating without
// bound. A loaded tree must survive what the program does with it next (inheritance, paths,
// archive names) and must save to a file that loads back to the same bytes.
#include "archive/Archivbenennung.h"
#include "tree/TreeViewEx.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray gespeichert(qib::TTreeViewEx& ansicht) {
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    ansicht.SaveTreeToStream(&puffer);
    return bytes;
}

bool laden(qib::TTreeViewEx& ansicht, QByteArray bytes) {
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::ReadOnly);
    return ansicht.LoadTreeFromStream(&puffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qib::FolderTree baum;
    qib::TTreeViewEx ansicht(baum);
    // The main window's answer: every node stores its 100-byte record.
    ansicht.OnRequestDataSize = [](qib::TTreeViewEx&, qib::FolderNode*, int& groesse) {
        groesse = qib::TFolderSettings::Groesse;
    };
    if (!laden(ansicht, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;

    const qib::Archivbenennung benennung(baum, "/ziel/", "Fuzz");
    baum.alle_knoten([&](qib::FolderNode* node) {
        (void)baum.wirksame_einstellungen(node);
        (void)baum.neue_ordner_wirksam(node);
        (void)baum.knotenbilder(node);
        (void)benennung.archivdatei(node);
    });
    QList<QByteArray> log;
    if (!baum.isEmpty())
        benennung.baum_auflisten(baum.topLevel().front().get(), log, 0, true);

    // What was loaded saves in the normal form; that form loads and saves unchanged.
    const QByteArray erste = gespeichert(ansicht);
    qib::FolderTree wieder;
    qib::TTreeViewEx zweite_ansicht(wieder);
    zweite_ansicht.OnRequestDataSize = ansicht.OnRequestDataSize;
    if (!laden(zweite_ansicht, erste) || gespeichert(zweite_ansicht) != erste)
        std::abort();
    return 0;
}
