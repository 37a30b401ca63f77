// The benchmark harness's helper. QIB_PROGRAMMORDNER and XDG_CONFIG_HOME name the benchmark's
// configuration folders (bench/run.py sets them); the runs go through the same loader and run
// engine as the program's buttons and "/archive" without a display, on the console.
//
//   qib_bench_tool einrichten <target> <restore base> <level> <folder>...
//       writes the settings file with the folders, user.ini with the target and restore paths
//   qib_bench_tool aufraeumen        the run of the "Aufräumen" button, without its question
//   qib_bench_tool wiederherstellen  the run of the "Wiederherstellen" button
//   qib_bench_tool verzeichnis <zip> reads an archive's directory; prints "<entries> <seconds>"
//   qib_bench_tool einstellungen <nodes> <file>
//       saves and loads a settings file of a tree with that many nodes; prints
//       "<save seconds> <load seconds>"
#include "archive/RunEngine.h"
#include "main/Konfigurationslader.h"
#include "main/Konsole.h"
#include "tree/TreeViewEx.h"
#include "zip/TZipEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

namespace {

using namespace qib;

int einrichten(int argc, char** argv) {
    if (argc < 6)
        return 2;
    Programmdaten daten;
    daten.zustand.KonfigName = "bench";
    daten.zustand.Programmordner = qgetenv("QIB_PROGRAMMORDNER");
    FolderNode* standard = daten.baum.standard_anlegen();
    daten.baum.wirksame_einstellungen(standard).Compression = std::uint8_t(std::atoi(argv[4]));
    for (int i = 5; i < argc; ++i)
        daten.baum.pfad_einfuegen(argv[i]);
    daten.zustand.Zielpfad = argv[2];
    daten.zustand.Basispfad = argv[3];
    KonsolenHinweise hinweise;
    Konfigurationslader(daten.teile(), hinweise, konsolen_haken(daten))
        .speichern(daten.hintergrund);
    return 0;
}

// Loads the configuration as the start does and runs a run of the given kind on the logic
// classes, as "/archive" without a display does.
int lauf(Laufmodus art) {
    Programmdaten daten;
    KonsolenHinweise hinweise;
    if (!Konfigurationslader(daten.teile(), hinweise, konsolen_haken(daten)).laden())
        return 2;
    KonsolenAnsicht ansicht;
    RunEngine engine(daten.baum, daten.regeln.Sonderregeln, ansicht, hinweise);
    engine.Lauf().Modus = art;
    engine.Lauf().ausfuehren(laufeinstellungen(daten.zustand));
    return engine.Lauf().gelaufen() && !engine.Lauf().fehlgeschlagen() ? 0 : 2;
}

int verzeichnis(const char* archiv) {
    QElapsedTimer uhr;
    uhr.start();
    TZipEngine engine;
    engine.Unattended = true;
    engine.setZipFileName(archiv);
    const qsizetype eintraege = engine.EntryCount();
    std::printf("%lld %.4f\n", static_cast<long long>(eintraege), double(uhr.nsecsElapsed()) / 1e9);
    return 0;
}

// A tree like a large home folder: 100 top-level folders, each with folders of ten
// subfolders, until the count is reached.
int einstellungen(int knoten, const char* datei) {
    FolderTree baum;
    baum.standard_anlegen();
    int angelegt = 1;
    std::vector<FolderNode*> eltern;
    for (int i = 0; i < 100 && angelegt < knoten; ++i, ++angelegt)
        eltern.push_back(baum.knoten_anhaengen(nullptr, "Ordner " + QByteArray::number(i)));
    for (std::size_t e = 0; angelegt < knoten; ++e)
        for (int i = 0; i < 10 && angelegt < knoten; ++i, ++angelegt) {
            FolderNode* kind =
                baum.knoten_anhaengen(eltern[e], "Unterordner " + QByteArray::number(i));
            kind->Daten.InheritSettings = 1;
            eltern.push_back(kind);
        }
    TTreeViewEx sichern(baum);
    sichern.OnRequestDataSize = &Konfigurationslader::datengroesse;
    QElapsedTimer uhr;
    uhr.start();
    sichern.SaveTreeToFile(datei);
    const double sekundenSichern = double(uhr.nsecsElapsed()) / 1e9;

    FolderTree geladen;
    TTreeViewEx laden(geladen);
    uhr.restart();
    const bool ok = laden.LoadTreeFromFile(datei);
    const double sekundenLaden = double(uhr.nsecsElapsed()) / 1e9;
    int gezaehlt = 0;
    geladen.alle_knoten([&gezaehlt](FolderNode*) { ++gezaehlt; });
    if (!ok || gezaehlt != knoten) {
        std::fprintf(stderr, "loaded %d of %d nodes\n", gezaehlt, knoten);
        return 2;
    }
    std::printf("%.4f %.4f\n", sekundenSichern, sekundenLaden);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("QIB Archiver SE");
    const char* befehl = argc > 1 ? argv[1] : "";
    if (std::strcmp(befehl, "einrichten") == 0)
        return einrichten(argc, argv);
    if (std::strcmp(befehl, "aufraeumen") == 0)
        return lauf(Laufmodus::Aufraeumen);
    if (std::strcmp(befehl, "wiederherstellen") == 0)
        return lauf(Laufmodus::Wiederherstellen);
    if (std::strcmp(befehl, "verzeichnis") == 0 && argc == 3)
        return verzeichnis(argv[2]);
    if (std::strcmp(befehl, "einstellungen") == 0 && argc == 4)
        return einstellungen(std::atoi(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: see bench/README.md\n");
    return 2;
}
