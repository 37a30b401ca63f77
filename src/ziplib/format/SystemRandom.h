// Bytes from the kernel's cryptographic random source, for salts and encryption headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qib::ziplib {

// Fills the buffer; throws std::system_error when the random source fails.
void fillRandom(uint8_t* data, size_t size);

} // namespace qib::ziplib
