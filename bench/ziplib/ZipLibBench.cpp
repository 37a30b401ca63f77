// Benchmark of the zip libraries against Info-ZIP zip and unzip on a generated data set:
// first backup at levels 6 and 9 (one archive per folder), a run without changes, one
// changed file in a large archive, extraction, and the peak memory of a backup.
//
//   ziplib_bench <work folder> [megabytes, default 500] [folders, default 50] [big]
// "big" adds the peak memory of adding a 6 GiB file.
//
//   ziplib_bench --gap-add <archive> <folder>           (used by bench/run.py)
//   ziplib_bench --gap-delete <archive> <stored name>...
// update or clean up one archive and print the longest time without a callback, in seconds.
//
// The work folder is filled with the data set and the archives and removed afterwards.
#include "ZipRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kStoreSuffixes =
    ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar";

// Wall-clock time on the steady clock, so it also covers the zip and unzip child processes that
// std::system starts.
double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Any failing shell command ends the whole benchmark with status 1, before the work folder is
// removed at the end of main.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The peak resident memory of this process in KiB (VmHWM: it starts afresh at exec).
long peakKiB() {
    // The number after "VmHWM:" is parsed by stol, which skips the padding and stops at " kB"; -1
    // when the line is not found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Runs this program again with the given arguments in a fresh process, which reports its
// own peak memory (nothing of the data generation counts); returns it in MiB.
double peakMemoryMiB(const std::vector<std::string>& arguments) {
    // The path of this very binary, so the child lands in childMode; each argument is wrapped in
    // single quotes so paths with spaces stay one argument.
    std::string command = fs::read_symlink("/proc/self/exe").string();
    for (const std::string& a : arguments)
        command += " '" + a + "'";
    FILE* child = popen(command.c_str(), "r");
    long kib = -1;
    // The child's output must begin with "peak"; a failed popen or any other output leaves -1 KiB,
    // printed as "-0" MiB.
    if (child == nullptr || std::fscanf(child, "peak %ld", &kib) != 1)
        kib = -1;
    if (child != nullptr)
        pclose(child);
    return kib / 1024.0;
}

void syncFile(const std::string& path) {
    // fsync on a read-only descriptor still flushes the file's pending writes; the result is not
    // checked.
    const int fd = open(path.c_str(), O_RDONLY);
    fsync(fd);
    close(fd);
}

// Real text and source code of this machine (documentation and headers) as material, so
// that the data compress like users' files; words from a list if there is none.
std::string loadCorpus(const std::vector<std::string>& roots,
                       const std::vector<std::string>& suffixes) {
    // 48 MiB (50,331,648 bytes). The size is checked only between files, so the last file read can
    // take the corpus past it.
    constexpr size_t kCorpusSize = 48u << 20;
    std::string corpus;
    for (const std::string& root : roots) {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(
                 root, fs::directory_options::skip_permission_denied, error);
             it != fs::recursive_directory_iterator() && corpus.size() < kCorpusSize;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            const bool wanted =
                std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string& s) {
                    return name.size() >= s.size() &&
                           name.compare(name.size() - s.size(), s.size(), s) == 0;
                });
            // is_regular_file follows links, so the symlink test is what keeps links to files out.
            if (wanted && it->is_regular_file(error) && !it->is_symlink(error)) {
                std::ifstream in(it->path(), std::ios::binary);
                corpus.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    // Below 1 MiB of real material, 8 MiB of words are made instead: a word, a newline one time in
    // nine or else a space, and a number from 0 to 999; seed 7 makes this text the same on every
    // run.
    if (corpus.size() < (1u << 20)) {
        std::mt19937 rng(7);
        static const char* words[] = {"Sicherung", "Archiv", "Ordner", "Datei",
                                      "Rechnung",  "Kunde",  "int",    "return"};
        while (corpus.size() < (8u << 20))
            corpus += std::string(words[rng() % 8]) + (rng() % 9 == 0 ? "\n" : " ") +
                      std::to_string(rng() % 1000);
    }
    return corpus;
}

std::string sliceOf(const std::string& corpus, std::mt19937& rng, size_t size) {
    std::string out;
    // Joins pieces from random start offsets until size is reached, each piece ending at the
    // corpus end or at the remaining need: with a 100-byte corpus, size 30 and start 90, the first
    // piece is 10 bytes. The corpus is never empty here, since loadCorpus returns at least 1 MiB.
    while (out.size() < size) {
        const size_t start = rng() % corpus.size();
        out.append(corpus, start, std::min(size - out.size(), corpus.size() - start));
    }
    return out;
}

void generate(const std::string& root, size_t totalBytes, int folders) {
    const std::string prose = loadCorpus({"/usr/share/doc", "/usr/share/common-licenses"},
                                         {".txt", "README", "copyright", ".html", "changelog"});
    const std::string source = loadCorpus({"/usr/include"}, {".h", ".hpp", ".c", ".cpp"});
    // A fixed seed gives the same file sizes, kinds and contents for the same arguments and the
    // same corpus.
    std::mt19937 rng(42);
    const int filesPerFolder = 100;
    // Sizes between half and one and a half of a base, every 25th file twelve times the base.
    const size_t average = totalBytes / (static_cast<size_t>(folders) * filesPerFolder) * 100 / 144;
    for (int f = 0; f < folders; ++f) {
        const std::string folder = root + "/ordner" + std::to_string(f);
        fs::create_directories(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            // Mostly small files, a few large ones; a quarter already compressed.
            size_t size = average / 2 + rng() % average;
            // The large files fall on every kind: 0 and 50 are prose, 25 source code, 75 random
            // bytes.
            if (i % 25 == 0)
                size = average * 12;
            const int kind = i % 4;
            std::string content;
            std::string name;
            // Random bytes do not compress; i % 4 == 3 makes i odd, and i % 8 picks ".jpg" for 3
            // and ".gz" for 7.
            if (kind == 3) {
                content.resize(size);
                for (char& c : content)
                    c = static_cast<char>(rng());
                name = "bild" + std::to_string(i) + (i % 8 == 3 ? ".jpg" : ".gz");
            } else {
                content = sliceOf(kind == 1 ? source : prose, rng, size);
                name = (kind == 1 ? "quelle" : "text") + std::to_string(i) +
                       (kind == 1 ? ".cpp" : ".txt");
            }
            // The temporary stream writes and closes the file at the end of this statement.
            std::ofstream(folder + "/" + name, std::ios::binary) << content;
        }
    }
}

// Used wherever no callback timing is wanted.
int32_t ignoreCallback(CallbackRecord*) {
    return 0;
}

// The longest time without a callback over one operation (from its start to its end).
struct CallbackGap {
    using Clock = std::chrono::steady_clock;
    // The first gap is counted from construction, so it includes the operation's setup before its
    // first callback.
    Clock::time_point last = Clock::now();
    double longest = 0;
    // Counts the callbacks plus the closing seen() call made after the operation.
    uint64_t calls = 0;

    void seen() {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
        ++calls;
    }
};

int32_t gapCallback(CallbackRecord* record) {
    // Caller carries back the CallbackGap that zipFolder put into command.Caller.
    static_cast<CallbackGap*>(record->Caller)->seen();
    return 0;
}

int32_t zipFolder(const std::string& archive, const std::string& folder, int level,
                  CallbackGap* gap = nullptr) {
    const std::string spec = folder + "/*.*";
    const std::string root = "'" + folder + "/'";
    ZipSpecItem item;
    // Zeroing the record leaves every field not set below at 0 or null.
    std::memset(&item, 0, sizeof item);
    item.FileSpec = spec.c_str();
    item.RootDir = root.c_str();
    ZipCommand command;
    std::memset(&command, 0, sizeof command);
    // Without a gap, Caller stays null and the callback ignores it.
    command.Callback = gap != nullptr ? gapCallback : ignoreCallback;
    command.Caller = gap;
    command.StoreSuffixes = kStoreSuffixes;
    command.AddHiddenFiles = -1;
    command.AlwaysTrue = -1;
    command.CompLevel = level;
    command.AddUpdate = -1;
    command.SpecCount = 1;
    command.ZipFileName = archive.c_str();
    command.Specs = &item;
    command.Check = QIB_RECORD_CHECK;
    return QibZipExec(&command);
}

int32_t unzipArchive(const std::string& archive, const std::string& base) {
    UnzipCommand command;
    std::memset(&command, 0, sizeof command);
    command.Callback = ignoreCallback;
    command.Password = "";
    command.AlwaysTrue = -1;
    command.ExtrDirNames = -1;
    command.ExtrOverWrite = -1;
    command.ZipFileName = archive.c_str();
    command.ExtrBaseDir = base.c_str();
    command.Check = QIB_RECORD_CHECK;
    return QibUnzExec(&command);
}

// Sums only the direct entries of the folder, not its subfolders.
uint64_t folderBytes(const std::string& folder) {
    uint64_t total = 0;
    for (const auto& item : fs::directory_iterator(folder))
        total += item.file_size();
    return total;
}

// The ratio is ours over Info-ZIP's, so below 1 means ours is faster or smaller.
void row(const char* what, double ours, double theirs, const char* unit = "s") {
    std::printf("%-44s %10.2f %s %10.2f %s   ratio %.2f\n", what, ours, unit, theirs, unit,
                ours / theirs);
}

} // namespace

// Child modes for the memory measurements.
int childMode(int argc, char** argv) {
    // --zip-folders <data> <archive folder> <count> <level> and --zip-folder <folder> <archive>
    // <level> fall through to the "peak" line. The gap modes print their own line and return
    // early; any other form returns 2 with no output, which peakMemoryMiB reports as -1.
    const std::string mode = argv[1];
    if (mode == "--zip-folders" && argc == 6) {
        for (int f = 0; f < std::atoi(argv[4]); ++f)
            zipFolder(std::string(argv[3]) + "/" + std::to_string(f) + ".zip",
                      std::string(argv[2]) + "/ordner" + std::to_string(f), std::atoi(argv[5]));
    } else if (mode == "--zip-folder" && argc == 5) {
        zipFolder(argv[3], argv[2], std::atoi(argv[4]));
    } else if (mode == "--gap-add" && argc == 4) {
        CallbackGap gap;
        const int32_t added = zipFolder(argv[2], argv[3], 6, &gap);
        // Closes the last interval, from the final callback to the end of the operation.
        gap.seen();
        std::printf("gap %.4f calls %llu added %d\n", gap.longest,
                    static_cast<unsigned long long>(gap.calls), added);
        return 0;
    } else if (mode == "--gap-delete" && argc >= 4) {
        CallbackGap gap;
        std::vector<ZipSpecItem> items(static_cast<size_t>(argc - 3));
        std::memset(items.data(), 0, items.size() * sizeof(ZipSpecItem));
        for (int i = 3; i < argc; ++i)
            items[static_cast<size_t>(i - 3)].FileSpec = argv[i];
        ZipCommand command;
        std::memset(&command, 0, sizeof command);
        command.Callback = gapCallback;
        command.Caller = &gap;
        command.AlwaysTrue = -1;
        command.DeleteMode = -1;
        command.SpecCount = argc - 3;
        command.ZipFileName = argv[2];
        command.Specs = items.data();
        command.Check = QIB_RECORD_CHECK;
        const int32_t deleted = QibZipExec(&command);
        gap.seen();
        std::printf("gap %.4f calls %llu deleted %d\n", gap.longest,
                    static_cast<unsigned long long>(gap.calls), deleted);
        return 0;
    } else {
        return 2;
    }
    std::printf("peak %ld\n", peakKiB());
    return 0;
}

int main(int argc, char** argv) {
    // Every first argument that begins with "--" selects a child mode, so a work folder cannot be
    // named that way.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0)
        return childMode(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <work folder> [megabytes] [folders]\n", argv[0]);
        return 2;
    }
    // Line buffering prints each row at once even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string work = argv[1];
    const size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 500;
    const int folders = argc > 3 ? std::atoi(argv[3]) : 50;
    const std::string data = work + "/daten";
    generate(data, megabytes << 20, folders);
    std::printf("data set: %zu MiB in %d folders of 100 files (%.0f MiB on disk)\n", megabytes,
                folders, [&] {
                    double t = 0;
                    for (int f = 0; f < folders; ++f)
                        t += folderBytes(data + "/ordner" + std::to_string(f));
                    return t / 1048576;
                }());
    std::printf("%-44s %12s %12s\n", "", "ours", "Info-ZIP");

    // The level 6 archives stay in ours6 and infozip6 for the update and extraction steps below.
    for (int level : {6, 9}) {
        const std::string ours = work + "/ours" + std::to_string(level);
        const std::string theirs = work + "/infozip" + std::to_string(level);
        fs::create_directories(ours);
        fs::create_directories(theirs);
        const double tOurs = seconds([&] {
            for (int f = 0; f < folders; ++f)
                zipFolder(ours + "/" + std::to_string(f) + ".zip",
                          data + "/ordner" + std::to_string(f), level);
        });
        const double tTheirs = seconds([&] {
            // Info-ZIP is run from inside each folder with "*", so its stored names are bare file
            // names, as with our RootDir.
            for (int f = 0; f < folders; ++f)
                run("cd " + data + "/ordner" + std::to_string(f) + " && zip -q -" +
                    std::to_string(level) + " -n " + std::string(kStoreSuffixes) + " " + theirs +
                    "/" + std::to_string(f) + ".zip *");
        });
        row(("first backup, level " + std::to_string(level)).c_str(), tOurs, tTheirs);
        row(("archive size, level " + std::to_string(level)).c_str(), folderBytes(ours) / 1048576.0,
            folderBytes(theirs) / 1048576.0, "MiB");
    }

    // The same update over the existing level 6 archives; no file has changed since they were
    // made.
    const double tNoChangeOurs = seconds([&] {
        for (int f = 0; f < folders; ++f)
            zipFolder(work + "/ours6/" + std::to_string(f) + ".zip",
                      data + "/ordner" + std::to_string(f), 6);
    });
    const double tNoChangeTheirs = seconds([&] {
        for (int f = 0; f < folders; ++f)
            run("cd " + data + "/ordner" + std::to_string(f) + " && zip -q -u -6 " + work +
                "/infozip6/" + std::to_string(f) + ".zip * ; test $? -eq 0 -o $? -eq 12");
    });
    row("run without changes", tNoChangeOurs, tNoChangeTheirs);

    // One large archive of the whole data set, stored, and one changed small file.
    const std::string big = work + "/gross-ours.zip";
    const std::string bigTheirs = work + "/gross-infozip.zip";
    {
        const std::string spec = data + "/*.*";
        const std::string root = data;
        ZipSpecItem item;
        std::memset(&item, 0, sizeof item);
        item.FileSpec = spec.c_str();
        // Recursion is set on both the spec and the command, and level 0 stores, to match
        // Info-ZIP's -r -0.
        item.RecurseDirs = 0xFFFF;
        item.RootDir = root.c_str();
        ZipCommand command;
        std::memset(&command, 0, sizeof command);
        command.Callback = ignoreCallback;
        command.AlwaysTrue = -1;
        command.CompLevel = 0;
        command.RecurseDirs = 0xFFFF;
        command.AddUpdate = -1;
        command.SpecCount = 1;
        command.ZipFileName = big.c_str();
        command.Specs = &item;
        command.Check = QIB_RECORD_CHECK;
        QibZipExec(&command);
        run("cd " + data + " && zip -q -r -0 " + bigTheirs + " .");
        // Both start from archives on disk: no write-back of one run slows the other's sync.
        syncFile(big);
        syncFile(bigTheirs);
        // Appending changes exactly one small file between the full archive and the timed update.
        std::ofstream(data + "/ordner0/text0.txt", std::ios::app) << "geaendert\n";
        // The same command record is run again; spec, root and big stay alive in this block, so
        // its pointers remain valid.
        const double tOurs = seconds([&] { QibZipExec(&command); });
        const double tTheirs =
            seconds([&] { run("cd " + data + " && zip -q -u -r -0 " + bigTheirs + " ."); });
        // A second change, so the third Info-ZIP run again has one file to replace; its time
        // includes the fsync, for a fair comparison with ours.
        std::ofstream(data + "/ordner0/text0.txt", std::ios::app) << "noch einmal\n";
        const double tTheirsSynced = seconds([&] {
            run("cd " + data + " && zip -q -u -r -0 " + bigTheirs + " .");
            syncFile(bigTheirs);
        });
        std::printf("one changed file in a %.0f MiB archive (ours syncs the new archive before the "
                    "rename)\n",
                    fs::file_size(big) / 1048576.0);
        row("  update", tOurs, tTheirs);
        row("  update, Info-ZIP followed by fsync", tOurs, tTheirsSynced);
    }

    const double tUnzipOurs = seconds([&] {
        for (int f = 0; f < folders; ++f)
            unzipArchive(work + "/ours6/" + std::to_string(f) + ".zip",
                         work + "/aus-ours/" + std::to_string(f));
    });
    const double tUnzipTheirs = seconds([&] {
        for (int f = 0; f < folders; ++f)
            run("mkdir -p " + work + "/aus-infozip && unzip -q -o " + work + "/infozip6/" +
                std::to_string(f) + ".zip -d " + work + "/aus-infozip/" + std::to_string(f));
    });
    row("extraction (level 6 archives)", tUnzipOurs, tUnzipTheirs);

    // The child writes its fresh level 9 archives into this folder, away from the ones measured
    // above.
    fs::create_directories(work + "/peak");
    std::printf(
        "peak memory of a first backup at level 9: %.0f MiB\n",
        peakMemoryMiB({"--zip-folders", data, work + "/peak", std::to_string(folders), "9"}));
    if (argc > 4 && std::string(argv[4]) == "big") {
        // A 6 GiB file (sparse, so quick to make) in one archive.
        const std::string bigFolder = work + "/riesig";
        fs::create_directories(bigFolder);
        std::ofstream(bigFolder + "/sechs.img").close();
        // 6ull << 30 is 6,442,450,944 bytes; growing an empty file makes it sparse and all zeros,
        // so no data is written.
        fs::resize_file(bigFolder + "/sechs.img", 6ull << 30);
        std::printf("peak memory adding a 6 GiB file at level 6: %.0f MiB\n",
                    peakMemoryMiB({"--zip-folder", bigFolder, work + "/riesig.zip", "6"}));
    }
    // Removes the data set and every archive; a failed command ends the program earlier and leaves
    // them in place.
    fs::remove_all(work);
    return 0;
}
