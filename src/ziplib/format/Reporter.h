// Everything the libraries tell the caller goes through the callback of the command, on the
// calling thread. A non-zero answer stops the operation; once stopped, every further report
// says so at once.
#pragma once

#include "ZipRecords.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

namespace qib::ziplib {

class Reporter {
public:
    Reporter(QibCallback callback, void* caller, bool isZipAction);

    // Each report returns true when the operation is to stop.
    bool stopRequested() const { return stop_; }
    bool tick();
    bool totalFiles(uint64_t count);
    // Announces the batch size. Byte counts above 32 bits are sent in units of a power of
    // two so that the batch total and its steps stay in proportion.
    bool totalBytes(uint64_t bytes);
    bool fileStart(std::string_view name, uint64_t size);
    // Sent in steps of at least 64 KiB, and at the end of the batch.
    bool bytesDone(uint64_t bytes);
    bool batchEnd();
    // A message; code 0 is plain information. sysError (errno) goes to bits 8 and up.
    bool message(QibError code, int sysError, std::string_view text);
    bool skipped(std::string_view name, QibSkipType type, QibError code);
    // A question: the answer is read from answer() after the call.
    bool ask(QibAction action, int32_t errorCode, uint32_t size, std::string_view text);
    const CallbackRecord& answer() const { return record_; }

private:
    bool send(QibAction action, int32_t errorCode, uint32_t size, std::string_view text);

    QibCallback callback_;
    void* caller_;
    bool isZipAction_;
    bool stop_ = false;
    unsigned unitShift_ = 0;
    uint64_t pendingBytes_ = 0;
    CallbackRecord record_{};
};

// Runs an operation of an entry point and returns its result. Whatever it throws ends here,
// on the C side of nothing: out of memory as QIB_ERR_MEMORY, anything else (a fault of the
// library's own) as QIB_ERR_INTERNAL; the result is then 0.
template <typename Operation> int32_t reportFailures(Reporter& reporter, Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        reporter.message(QIB_ERR_MEMORY, 0, "Zu wenig Speicher");
    } catch (const std::exception& e) {
        reporter.message(QIB_ERR_INTERNAL, 0, std::string("Interner Fehler: ") + e.what());
    } catch (...) {
        reporter.message(QIB_ERR_INTERNAL, 0, "Interner Fehler");
    }
    return 0;
}

// Waits on `changed` (with `lock` held) until done() holds, ticking the reporter every 100 ms
// meanwhile, so that the caller can stop a long wait for the worker threads; false when it did.
// (The workers wait on their stop token too, hence std::condition_variable_any.)
template <typename Done>
bool waitTicking(std::unique_lock<std::mutex>& lock, std::condition_variable_any& changed,
                 Reporter& reporter, Done&& done) {
    while (!done()) {
        if (changed.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout) {
            lock.unlock();
            if (reporter.tick())
                return false;
            lock.lock();
        }
    }
    return true;
}

} // namespace qib::ziplib
