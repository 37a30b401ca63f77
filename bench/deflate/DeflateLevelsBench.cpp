// What one core of this machine gets out of libdeflate and zlib at each level, for the files
// given: the total deflated size and the CPU time, each file compressed whole. It shows the
// limit of a first backup: the program keeps both cores busy with libdeflate, so its speed
// against Info-ZIP is about twice libdeflate's per-core lead at the level that keeps archives
// as small as Info-ZIP's.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <libdeflate.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

size_t libdeflateSize(const std::vector<std::vector<uint8_t>>& files, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    size_t total = 0;
    std::vector<uint8_t> out;
    for (const auto& f : files) {
        out.resize(libdeflate_deflate_compress_bound(c, f.size()));
        const size_t n = libdeflate_deflate_compress(c, f.data(), f.size(), out.data(), out.size());
        total += n < f.size() ? n : f.size(); // stored when deflate does not shrink it
    }
    libdeflate_free_compressor(c);
    return total;
}

size_t zlibSize(const std::vector<std::vector<uint8_t>>& files, int level) {
    size_t total = 0;
    std::vector<uint8_t> out;
    for (const auto& f : files) {
        z_stream z{};
        deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        out.resize(deflateBound(&z, f.size()));
        z.next_in = const_cast<Bytef*>(f.data());
        z.avail_in = static_cast<uInt>(f.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        total += z.total_out < f.size() ? z.total_out : f.size();
        deflateEnd(&z);
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> files;
    size_t input = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        input += files.back().size();
    }
    std::printf("%zu files, %zu bytes\n%-14s %12s %8s %9s\n", files.size(), input, "compressor",
                "bytes", "ratio", "CPU s");
    const auto row = [&](const char* name, int level, auto&& compress) {
        const double start = cpuSeconds();
        const size_t size = compress(files, level);
        std::printf("%-11s %2d %12zu %8.4f %9.3f\n", name, level, size,
                    static_cast<double>(size) / static_cast<double>(input), cpuSeconds() - start);
    };
    for (int level : {1, 6, 7, 8, 9, 10})
        row("libdeflate", level, libdeflateSize);
    for (int level : {6, 9})
        row("zlib", level, zlibSize);
}
