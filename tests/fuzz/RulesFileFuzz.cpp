// Fuzz entry of the rules file reader: any text must load as a rule list (of at most 50 rules)
// or be refused as damaged. A loaded list must expand into file specifications, look its rules up
// by Guid and write a file that reads back as the same list.
#include "rules/RegelDatei.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    qib::TSonderregelListe liste;
    const qib::RegelDateiStatus status = qib::regeldatei_lesen(text, liste);
    if (status == qib::RegelDateiStatus::Defekt || status == qib::RegelDateiStatus::Fehlt) {
        if (liste.anzahl() != 0)
            std::abort();
        return 0;
    }
    if (liste.anzahl() < 0 || liste.anzahl() > qib::TSonderregelListe::MaxAnzahl)
        std::abort();
    for (int i = 0; i < liste.anzahl(); ++i) {
        QList<QByteArray> masken;
        qib::regel_in_masken(';', liste[i].Regel, masken, "/daten/");
        (void)qib::einschluss_masken(liste, liste[i].Guid, "/daten/");
        (void)qib::ausschluss_masken(liste, liste[i].Guid, "/daten/");
        (void)liste.name_vorhanden(liste[i].Name);
        if (!liste[i].Guid.isEmpty() && liste.regel_index(liste[i].Guid) < i)
            std::abort();
    }

    qib::TSonderregelListe wieder;
    if (qib::regeldatei_lesen(qib::regeldatei_text(liste), wieder) !=
        qib::RegelDateiStatus::Geladen)
        std::abort();
    if (wieder.anzahl() != liste.anzahl())
        std::abort();
    for (int i = 0; i < liste.anzahl(); ++i)
        if (!(wieder[i] == liste[i]))
            std::abort();
    return 0;
}
