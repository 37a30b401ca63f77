// Raw deflate streams made apart, one per part of a large file, joined into one: every part
// but the last loses its final-block mark and ends on a byte boundary with an empty stored
// block, as a part ends after zlib's sync flush. Parts made without the history of the part
// before lose only the matches that would have reached back across the seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qib::ziplib {

// Turns the complete raw deflate stream in `stream` into one that does not end the data and
// ends on a byte boundary, so that another stream can follow it. The stream is checked by
// decoding it; false (and `stream` unchanged) when it is not a complete deflate stream of
// exactly `originalSize` bytes.
bool makeJoinable(std::vector<uint8_t>& stream, size_t originalSize);

// Appends `data` as stored deflate blocks to `out`, which ends on a byte boundary; with
// `final` the last of them ends the stream.
void appendStoredBlocks(std::vector<uint8_t>& out, const uint8_t* data, size_t size, bool final);

} // namespace qib::ziplib
