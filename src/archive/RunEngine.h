#pragma once

#include "archive/ArchiveRun.h"
#include "archive/RunSeams.h"

#include <memory>

namespace qib {

class TZipEngine;

// A run together with the zip engine it drives: ZipEngine1, configured once for every run the
// way the runs need it, the adapter through which the driver sees it, and the driver. The
// engine's progress and password events go to the driver; the driver reports to its view.
// The run window is one view over it, the console of a start without a display another.
class RunEngine final {
public:
    RunEngine(FolderTree& tree, const TSonderregelListe& regeln, RunView& view, Hinweise& notices);
    ~RunEngine();
    RunEngine(const RunEngine&) = delete;
    RunEngine& operator=(const RunEngine&) = delete;

    ArchiveRun& Lauf() { return *Lauf_; }
    const ArchiveRun& Lauf() const { return *Lauf_; }
    TZipEngine& ZipEngine1() { return *ZipEngine1_; }

private:
    class EngineAdapter;

    std::unique_ptr<TZipEngine> ZipEngine1_;
    std::unique_ptr<EngineAdapter> Adapter;
    std::unique_ptr<ArchiveRun> Lauf_;
};

} // namespace qib
