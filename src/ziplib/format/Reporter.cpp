/*
 * Fills one CallbackRecord per report and hands it to the caller's callback. A non-zero answer is
 * remembered in stop_, and later reports then return true at once without calling back. Byte
 * progress collects in pendingBytes_ and is sent in units whose size totalBytes fixes, so
 * totalBytes must come before bytesDone for the numbers to match.
 */
#include "format/Reporter.h"

#include <algorithm>
#include <cstring>

namespace qib::ziplib {

namespace {
constexpr uint64_t kProgressStep = 64 * 1024;

uint32_t saturate32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}
} // namespace

Reporter::Reporter(QibCallback callback, void* caller, bool isZipAction)
    : callback_(callback), caller_(caller), isZipAction_(isZipAction) {}

bool Reporter::send(QibAction action, int32_t errorCode, uint32_t size, std::string_view text) {
    if (stop_)
        return stop_;
    std::memset(&record_, 0, sizeof record_);
    record_.Caller = caller_;
    record_.IsZipAction = isZipAction_ ? 1 : 0;
    record_.ActionCode = action;
    record_.ErrorCode = errorCode;
    record_.Size = size;
    // Keeps at least one byte free at the end; the memset leaves it zero as the string terminator.
    const size_t length = std::min(text.size(), sizeof record_.Text - 1);
    if (length > 0)
        std::memcpy(record_.Text, text.data(), length);
    if (callback_ != nullptr && callback_(&record_) != 0)
        stop_ = true;
    return stop_;
}

bool Reporter::tick() {
    return send(QIB_ACTION_TICK, 0, 0, {});
}

bool Reporter::totalFiles(uint64_t count) {
    return send(QIB_ACTION_TOTAL_FILES, 0, saturate32(count), {});
}

bool Reporter::totalBytes(uint64_t bytes) {
    unitShift_ = 0;
    // Example: 10 GiB (10737418240) exceeds 32 bits. Shifting by 1 still does, but shifting by 2
    // gives 2684354560, so the total and all later steps count 4-byte units.
    while ((bytes >> unitShift_) > UINT32_MAX)
        ++unitShift_;
    pendingBytes_ = 0;
    return send(QIB_ACTION_TOTAL_SIZE, 0, static_cast<uint32_t>(bytes >> unitShift_), {});
}

bool Reporter::fileStart(std::string_view name, uint64_t size) {
    return send(QIB_ACTION_FILE_START, 0, saturate32(size), name);
}

bool Reporter::bytesDone(uint64_t bytes) {
    pendingBytes_ += bytes;
    if (pendingBytes_ < kProgressStep)
        return stop_;
    const uint64_t units = pendingBytes_ >> unitShift_;
    // Only whole units are subtracted, so bytes below one unit carry over into the next report.
    pendingBytes_ -= units << unitShift_;
    return send(QIB_ACTION_BYTES_DONE, 0, saturate32(units), {});
}

bool Reporter::batchEnd() {
    // Sends the rest, which is below 64 KiB; bytes smaller than one unit are dropped with the
    // reset.
    if ((pendingBytes_ >> unitShift_) > 0)
        send(QIB_ACTION_BYTES_DONE, 0, saturate32(pendingBytes_ >> unitShift_), {});
    pendingBytes_ = 0;
    return send(QIB_ACTION_BATCH_END, 0, 0, {});
}

bool Reporter::message(QibError code, int sysError, std::string_view text) {
    const int32_t value =
        code == QIB_ERR_NONE ? 0 : static_cast<int32_t>(code | (sysError & 0x7FFFFF) << 8);
    // A stopped operation still tells why it ended.
    const bool wasStopped = stop_;
    stop_ = false;
    send(QIB_ACTION_MESSAGE, value, 0, text);
    // A stop answered to this message itself counts as well as an earlier one.
    stop_ = stop_ || wasStopped;
    return stop_;
}

bool Reporter::skipped(std::string_view name, QibSkipType type, QibError code) {
    return send(QIB_ACTION_SKIPPED, code, static_cast<uint32_t>(type), name);
}

bool Reporter::ask(QibAction action, int32_t errorCode, uint32_t size, std::string_view text) {
    return send(action, errorCode, size, text);
}

} // namespace qib::ziplib
