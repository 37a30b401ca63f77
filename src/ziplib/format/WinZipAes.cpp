/*
 * Reads and writes the WinZip AES extra field, and encrypts or decrypts entry data. The
 * constructor derives three values from password and salt with one PBKDF2 run: the AES key, the
 * HMAC-SHA1 key and the password check. encrypt and decrypt run crypt and authenticate in opposite
 * orders so that the code always covers the encrypted bytes. crypt keeps the block counter and any
 * half-used key-stream block in State between calls, so data may come in chunks of any size.
 * authCode finalises the HMAC.
 */
#include "format/WinZipAes.h"

#include "format/ByteOrder.h"
#include "format/SystemRandom.h"

#include <algorithm>
#include <new>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace qib::ziplib {

namespace {

// Readers and writers must use the same count, or they derive different keys.
constexpr int kIterations = 1000;
constexpr size_t kBlock = 16;
// Key stream made per call into OpenSSL: counter blocks are encrypted in batches.
constexpr size_t kBatchBlocks = 256;

// Key bytes by strength: 1 gives 16 (AES-128), 2 gives 24 and 3 gives 32.
size_t keySize(uint8_t strength) {
    return 8 + 8 * static_cast<size_t>(strength);
}

// ECB serves only as the raw block function; crypt builds counter mode on top of it.
const EVP_CIPHER* blockCipher(uint8_t strength) {
    switch (strength) {
    case 1:
        return EVP_aes_128_ecb();
    case 2:
        return EVP_aes_192_ecb();
    default:
        return EVP_aes_256_ecb();
    }
}

// OpenSSL fails only when it runs out of memory.
void check(int ok) {
    if (ok != 1)
        throw std::bad_alloc();
}

// The static is fetched once per process; a failed fetch stays null, so every later call throws
// too.
EVP_MAC* hmacAlgorithm() {
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr)
        throw std::bad_alloc();
    return mac;
}

} // namespace

std::optional<AesField> aesFieldOf(const ZipEntry& entry) {
    if (entry.method != kMethodAes)
        return std::nullopt;
    std::optional<AesField> found;
    // Field data: vendor version at 0, "AE" at 2, strength at 4 and inner method at 5. The first
    // valid field is taken, and invalid ones are passed over.
    forEachExtraField(entry.extra, [&](uint16_t id, std::string_view data) {
        // The field's vendor notes that it may grow; what follows its 7 bytes is ignored.
        if (id != kExtraAes || data.size() < kAesExtraSize || found)
            return;
        const auto* p = reinterpret_cast<const uint8_t*>(data.data());
        AesField field;
        field.vendorVersion = le16(p);
        field.strength = p[4];
        field.method = le16(p + 5);
        if ((field.vendorVersion == 1 || field.vendorVersion == 2) && p[2] == 'A' && p[3] == 'E' &&
            field.strength >= 1 && field.strength <= 3)
            found = field;
    });
    return found;
}

std::string aesExtraField(const AesField& field) {
    // The 4-byte header (id and size) and then the 7 data bytes, 11 bytes in all.
    uint8_t bytes[4 + kAesExtraSize];
    putLe16(bytes, kExtraAes);
    putLe16(bytes + 2, kAesExtraSize);
    putLe16(bytes + 4, field.vendorVersion);
    bytes[6] = 'A';
    bytes[7] = 'E';
    bytes[8] = field.strength;
    putLe16(bytes + 9, field.method);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Half the key: 8, 12 or 16 bytes for strengths 1, 2 and 3.
size_t aesSaltSize(uint8_t strength) {
    return keySize(strength) / 2;
}

struct AesCipher::State {
    uint8_t strength = 3;
    std::vector<uint8_t> salt;
    std::array<uint8_t, kAesVerifierSize> verifier{};
    EVP_CIPHER_CTX* block = nullptr;
    EVP_MAC_CTX* mac = nullptr;
    uint64_t counter = 0;       // of the last key-stream block made
    uint8_t stream[kBlock]{};   // its key stream
    // At kBlock, no leftover key stream is waiting.
    size_t streamUsed = kBlock; // bytes of it already used

    ~State() {
        EVP_CIPHER_CTX_free(block);
        EVP_MAC_CTX_free(mac);
    }
};

AesCipher::AesCipher(std::string_view password, uint8_t strength, const uint8_t* salt)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    // Out-of-range strengths are clamped rather than refused: 0 acts as 1 and 7 as 3.
    s.strength = std::clamp<uint8_t>(strength, 1, 3);
    const size_t keyLength = keySize(s.strength);
    s.salt.assign(salt, salt + aesSaltSize(s.strength));

    // AES key | authentication key | password check.
    std::vector<uint8_t> keys(2 * keyLength + kAesVerifierSize);
    // One PBKDF2 output is split in three. For strength 3 that is 32 AES key bytes, 32
    // authentication key bytes and 2 check bytes, 66 in all.
    check(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), s.salt.data(),
                            static_cast<int>(s.salt.size()), kIterations, EVP_sha1(),
                            static_cast<int>(keys.size()), keys.data()));
    std::copy_n(keys.data() + 2 * keyLength, kAesVerifierSize, s.verifier.begin());

    s.block = EVP_CIPHER_CTX_new();
    s.mac = EVP_MAC_CTX_new(hmacAlgorithm());
    if (s.block == nullptr || s.mac == nullptr)
        throw std::bad_alloc();
    // No IV, because each counter block is encrypted on its own.
    check(EVP_EncryptInit_ex(s.block, blockCipher(s.strength), nullptr, keys.data(), nullptr));
    check(EVP_CIPHER_CTX_set_padding(s.block, 0));
    // OSSL_PARAM_construct_utf8_string takes a non-const char buffer, hence the array.
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    check(EVP_MAC_init(s.mac, keys.data() + keyLength, keyLength, params));
    // Wipes the derived keys from this buffer once both contexts are set up.
    OPENSSL_cleanse(keys.data(), keys.size());
}

AesCipher::~AesCipher() = default;
AesCipher::AesCipher(AesCipher&&) noexcept = default;
AesCipher& AesCipher::operator=(AesCipher&&) noexcept = default;

AesCipher AesCipher::withNewSalt(std::string_view password, uint8_t strength) {
    // The salt length comes from the clamped strength, the same length the constructor reads.
    std::vector<uint8_t> salt(aesSaltSize(std::clamp<uint8_t>(strength, 1, 3)));
    fillRandom(salt.data(), salt.size());
    return AesCipher(password, strength, salt.data());
}

std::vector<uint8_t> AesCipher::header() const {
    std::vector<uint8_t> bytes = state_->salt;
    bytes.insert(bytes.end(), state_->verifier.begin(), state_->verifier.end());
    return bytes;
}

bool AesCipher::verifierMatches(const uint8_t* storedVerifier) const {
    return std::equal(state_->verifier.begin(), state_->verifier.end(), storedVerifier);
}

// Example: 20 bytes and then 5. The first call makes blocks 1 and 2, uses 16 plus 4 bytes, and
// keeps block 2 with 4 bytes used. The second call takes bytes 4 to 8 of that block and makes no
// new one.
void AesCipher::crypt(uint8_t* data, size_t size) {
    State& s = *state_;
    // The rest of the last block's key stream first.
    while (size > 0 && s.streamUsed < kBlock) {
        *data++ ^= s.stream[s.streamUsed++];
        --size;
    }
    uint8_t counters[kBatchBlocks * kBlock];
    uint8_t stream[kBatchBlocks * kBlock];
    while (size > 0) {
        // Blocks are rounded up, at most 256 (4 KiB) per pass, so only the last pass can end
        // inside a block.
        const size_t blocks = std::min(kBatchBlocks, (size + kBlock - 1) / kBlock);
        // The counter goes little-endian into a block's first 8 bytes, and the other 8 stay zero.
        // Pre-increment makes the first counter 1.
        std::fill_n(counters, blocks * kBlock, uint8_t{0});
        for (size_t i = 0; i < blocks; ++i)
            putLe64(counters + i * kBlock, ++s.counter);
        int made = 0;
        check(
            EVP_EncryptUpdate(s.block, stream, &made, counters, static_cast<int>(blocks * kBlock)));
        const size_t n = std::min(size, blocks * kBlock);
        for (size_t i = 0; i < n; ++i)
            data[i] ^= stream[i];
        data += n;
        size -= n;
        // A partly used last block keeps its key stream for the next call.
        const size_t used = n % kBlock;
        if (used != 0) {
            std::copy_n(stream + (blocks - 1) * kBlock, kBlock, s.stream);
            s.streamUsed = used;
        }
    }
    // The batch key stream is wiped; the counters are not secret.
    OPENSSL_cleanse(stream, sizeof stream);
}

void AesCipher::authenticate(const uint8_t* data, size_t size) {
    check(EVP_MAC_update(state_->mac, data, size));
}

void AesCipher::encrypt(uint8_t* data, size_t size) {
    crypt(data, size);
    authenticate(data, size);
}

void AesCipher::decrypt(uint8_t* data, size_t size) {
    authenticate(data, size);
    crypt(data, size);
}

// HMAC-SHA1 gives 20 bytes, of which only the first 10 are kept.
std::array<uint8_t, kAesAuthCodeSize> AesCipher::authCode() {
    uint8_t full[EVP_MAX_MD_SIZE];
    size_t length = 0;
    check(EVP_MAC_final(state_->mac, full, &length, sizeof full));
    std::array<uint8_t, kAesAuthCodeSize> code{};
    std::copy_n(full, kAesAuthCodeSize, code.begin());
    return code;
}

} // namespace qib::ziplib
