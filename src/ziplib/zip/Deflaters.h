// The compressors of the zip library: which of libdeflate's levels (or zlib) a user's level
// means, and the quick look that spares the real compressor data it cannot shrink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <libdeflate.h>
#include <memory>

namespace qib::ziplib {

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

// libdeflate's level for a user's level 1 to 9.
int libdeflateLevel(int level);

// Whether the parts of large files are deflated with zlib at level 9 rather than libdeflate.
bool partsThroughZlib(int level);

// The compressors one thread deflates whole files with at a user's level 0 to 9.
class FileDeflaters {
public:
    explicit FileDeflaters(int level);
    // False when a compressor the level needs could not be made (no memory).
    bool ready() const;
    // The compressor for a file of `size` bytes; nullptr at level 0.
    libdeflate_compressor* forSize(size_t size) const;

private:
    CompressorPtr regular_;
    CompressorPtr small_; // for small files, at level 9 only
    int level_;
};

// The compressor for the quick looks (libdeflate's fastest level).
CompressorPtr makeLookCompressor();

// Whether deflate is worth trying on a file's data: looks at its start, middle and end, and
// true as soon as one of them shrinks. Already compressed data (photos, archives) are then
// stored without the real compressor's time; small files are always worth trying.
bool worthDeflating(libdeflate_compressor* look, const uint8_t* data, size_t size);
// The same for an open file of `size` bytes, read with pread; true when it cannot be read.
bool worthDeflating(libdeflate_compressor* look, int fd, uint64_t size);

} // namespace qib::ziplib
