/*
 * Fills a buffer from the kernel's random source and throws when that source fails.
 */
#include "format/SystemRandom.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

namespace qib::ziplib {

void fillRandom(uint8_t* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = getrandom(data + got, size - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        // getrandom may return fewer bytes than asked, so the loop asks again for the rest.
        got += static_cast<size_t>(n);
    }
}

} // namespace qib::ziplib
