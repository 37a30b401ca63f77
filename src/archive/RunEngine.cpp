#include "archive/RunEngine.h"

#include "zip/TZipEngine.h"

namespace qib {

// ZipEngine1 as the run driver sees it. The engine reports through its message event and
// LastErrorCode; an operation failed when a message of an error arrived since the archive
// name was assigned (which resets LastErrorCode), and the first such message tells why.
class RunEngine::EngineAdapter final : public RunZip {
public:
    explicit EngineAdapter(TZipEngine& engine) : Engine(engine) {}

    // The engine's OnMessage: nothing is shown during a run, the first error is kept, and so
    // is every file the library had to pass over.
    void meldung(int ErrCode, const QByteArray& Message) {
        const int id = Engine.LastErrorCode();
        if (ErrCode != 0)
            Uebergangen.append(Message);
        if (Erste.isEmpty() && (ErrCode != 0 || (id != 0 && !ist_warnung(id))))
            Erste = Message;
    }

    ZipFehler ZipFileName(const QByteArray& archive) override {
        Erste.clear();
        Engine.setZipFileName(archive);
        return ergebnis();
    }
    QList<QByteArray> EntryFileNames() const override {
        QList<QByteArray> names;
        for (const ZipDirEntry& entry : Engine.Entries())
            names.append(entry.FileName);
        return names;
    }
    QList<Eintragsstand> Eintragsstaende() const override {
        QList<Eintragsstand> staende;
        for (const ZipDirEntry& entry : Engine.Entries())
            staende.append(
                {entry.FileName, entry.LocalHeaderOffset64, entry.CompressedSize64, entry.Crc32});
        return staende;
    }
    void Password(const QByteArray& password) override { Engine.Password = password; }
    ZipFehler AddFiles(const AddJob& job) override {
        Engine.RootDir = job.RootDir;
        Engine.AddCompLevel = job.AddCompLevel;
        Engine.AddOptions.setFlag(AddEncrypt, job.AddEncrypt);
        Engine.EncryptMethod = job.Verschluesselungsart == Verschluesselung::Aes256
                                   ? TEncryptMethod::Aes256
                                   : TEncryptMethod::Classic;
        Engine.FSpecArgs = job.FSpecArgs;
        Engine.FSpecArgsExcl = job.FSpecArgsExcl;
        Uebergangen.clear();
        Engine.AddFiles();
        // The library completes the archive without a file it cannot read or that changes
        // while it is read; that file is not backed up, so the folder counts as failed.
        return ergebnis_mit_uebergangenen();
    }
    ZipFehler DeleteEntries(const QList<QByteArray>& FSpecArgs) override {
        Engine.FSpecArgs = FSpecArgs;
        Engine.FSpecArgsExcl.clear();
        Engine.DeleteEntries();
        return ergebnis();
    }
    ZipFehler ExtractFiles(const QByteArray& RootDir, const QByteArray& ExtrBaseDir) override {
        Engine.FSpecArgs.clear();
        Engine.RootDir = RootDir;
        Engine.ExtrBaseDir = ExtrBaseDir;
        Engine.ExtractFiles();
        return ergebnis();
    }
    ZipFehler TestFiles(const QList<QByteArray>& FSpecArgs) override {
        const TExtrOptions options = Engine.ExtrOptions;
        Engine.ExtrOptions |= ExtrTest;
        Engine.FSpecArgs = FSpecArgs;
        Uebergangen.clear();
        Engine.ExtractFiles();
        Engine.ExtrOptions = options;
        // Every entry that does not test clean is reported as passed over.
        return ergebnis_mit_uebergangenen();
    }
    void CancelRequested() override { Engine.CancelRequested = true; }
    void BibliothekenHalten(bool halten) override { Engine.setKeepLibrariesLoaded(halten); }

private:
    // Warnings of the directory reader and of an unattended extraction, which go on.
    static bool ist_warnung(int id) {
        return id == qToUnderlying(ZipMessageId::StructureWarning) ||
               id == qToUnderlying(ZipMessageId::TrailingDataWarning) ||
               id == qToUnderlying(ZipMessageId::NotAllExtracted);
    }
    ZipFehler ergebnis() const {
        if (Engine.LastErrorCode() == 0 || ist_warnung(Engine.LastErrorCode()))
            return std::nullopt;
        return Erste.isEmpty() ? Engine.LastMessage() : Erste;
    }

    ZipFehler ergebnis_mit_uebergangenen() const {
        if (const ZipFehler fehler = ergebnis())
            return fehler;
        if (!Uebergangen.isEmpty())
            return Uebergangen.join("; ");
        return std::nullopt;
    }

    TZipEngine& Engine;
    QByteArray Erste;
    QList<QByteArray> Uebergangen;
};

RunEngine::RunEngine(FolderTree& tree, const TSonderregelListe& regeln, RunView& view,
                     Hinweise& notices)
    : ZipEngine1_(std::make_unique<TZipEngine>()),
      Adapter(std::make_unique<EngineAdapter>(*ZipEngine1_)),
      Lauf_(std::make_unique<ArchiveRun>(tree, regeln, *Adapter, view, notices)) {
    TZipEngine& engine = *ZipEngine1_;
    engine.Verbose = false;
    engine.Trace = false;
    engine.AddCompLevel = 9;
    engine.AddOptions = TAddOptions(AddDirNames) | AddUpdate | AddHiddenFiles | AddSeparateDirs;
    engine.ExtrOptions = TExtrOptions(ExtrDirNames);
    engine.Unattended = true;
    engine.setMinZipLibVers(172);
    engine.setMinUnzLibVers(172);
    engine.AddStoreSuffixes = TAddStoreSuffixes(0x1FFFF); // assGIF to assJAR
    engine.setPasswordReqCount(2);
    engine.OnProgress = [this](TZipEngine&, ProgressType kind, const QByteArray&, quint32 size) {
        Lauf_->ZipEngine1Progress(static_cast<RunProgress>(kind), size);
    };
    // ZipEngine1Message: a run shows no messages of the zip engine.
    engine.OnMessage = [this](TZipEngine&, int ErrCode, const QByteArray& Message) {
        Adapter->meldung(ErrCode, Message);
    };
    engine.OnPasswordError = [this](TZipEngine&, bool, QByteArray& NewPassword, const QByteArray&,
                                    quint32& RepeatCount, TPasswordButton&) {
        Lauf_->ZipEngine1PasswordError(NewPassword, RepeatCount);
    };
}

RunEngine::~RunEngine() = default;

} // namespace qib
