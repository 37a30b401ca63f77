/*
 * Finds a cipher for an encrypted entry by first trying the command's password and each password
 * that opened an earlier entry, then asking the caller through the reporter while repeats remain.
 * A password that opens an entry is kept in known_, so later entries try it before anyone is
 * asked.
 */
#include "unz/PasswordSource.h"

#include <algorithm>
#include <cstring>

namespace qib::ziplib {

namespace {
// Upper bound on the repeat count, both from the command and from each answer: a request count of
// 40 becomes 15.
constexpr uint32_t kMaxRepeat = 15;
constexpr size_t kMaxPasswordLength = 80;
} // namespace

// A negative request count becomes 0, so the caller is never asked. An empty command password is
// not stored.
PasswordSource::PasswordSource(const char* commandPassword, int32_t requestCount)
    : repeat_(static_cast<uint32_t>(std::clamp<int32_t>(requestCount, 0, kMaxRepeat))) {
    if (commandPassword != nullptr && *commandPassword != '\0')
        known_.emplace_back(commandPassword);
}

std::optional<EntryCipher> PasswordSource::knownCipherFor(const ZipEntry& entry,
                                                          const EncryptionFrame& frame,
                                                          const uint8_t* encryptedHeader) const {
    for (const std::string& password : known_)
        if (auto cipher = EntryCipher::open(password, entry, frame, encryptedHeader))
            return cipher;
    return std::nullopt;
}

std::optional<EntryCipher> PasswordSource::cipherFor(const ZipEntry& entry,
                                                     const EncryptionFrame& frame,
                                                     const uint8_t* encryptedHeader,
                                                     Reporter& reporter) {
    if (auto cipher = knownCipherFor(entry, frame, encryptedHeader))
        return cipher;
    // Once an answer comes back without an action, cancelAll_ stops the asking for every later
    // entry too, not only this one.
    while (repeat_ > 0 && !cancelAll_) {
        if (reporter.ask(QIB_ACTION_PASSWORD, 0, repeat_, entry.name))
            return std::nullopt;
        const CallbackRecord& answer = reporter.answer();
        if (answer.ActionCode == 0) {
            cancelAll_ = true;
            break;
        }
        // The answer's Size sets the new count, so the caller can raise or lower it. Only
        // ErrorCode 1 carries a password, and any other code ends this entry's asking.
        repeat_ = std::min(answer.Size, kMaxRepeat);
        if (answer.ErrorCode != 1)
            break;
        // At most 80 bytes are read from the answer's text, even when it has no terminating null.
        std::string password(answer.Text, strnlen(answer.Text, kMaxPasswordLength));
        if (auto cipher = EntryCipher::open(password, entry, frame, encryptedHeader)) {
            known_.push_back(std::move(password));
            return cipher;
        }
        // A wrong password uses one repeat, and at 0 the loop ends.
        if (repeat_ > 0)
            --repeat_;
    }
    return std::nullopt;
}

} // namespace qib::ziplib
