#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace qib {

// The RC2 block cipher (RFC 2268), encryption direction only: the stored-password form runs
// it in cipher feedback, which never needs the inverse.
class Rc2 final {
public:
    using Block = std::array<std::uint8_t, 8>;

    // key: 1 to 128 bytes; effectiveBits: 1 to 1024.
    Rc2(QByteArrayView key, int effectiveBits);

    Block encrypt(const Block& plain) const;

private:
    std::array<std::uint16_t, 64> K{};
};

} // namespace qib
