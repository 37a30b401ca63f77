// Leaves an archive as a crash during its update in place leaves it, for the tests of the
// recovery every operation makes first. The update this pretends to make lengthens the
// archive's comment; the journal is left in one of its states:
//  - Incomplete: its writing was cut short (the archive untouched);
//  - Complete: complete, and the archive's tail half overwritten;
//  - Finished: complete, and the update written to its end (the journal's removal was lost);
//  - Replaced: complete, but the archive was replaced since by another file with the update;
//  - FirstVersion: as Complete, in the journal format of the first version.
#pragma once

#include "format/ByteOrder.h"
#include "format/RollbackJournal.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qibtest {

enum class JournalState { Missing, Incomplete, Complete, Finished, Replaced, FirstVersion };

inline const char* stateName(JournalState state) {
    static constexpr const char* kNames[] = {"missing",  "incomplete", "complete",
                                             "finished", "replaced",   "first version"};
    return kNames[static_cast<int>(state)];
}

namespace detail {

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline bool writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

inline uint32_t crc(const std::string& bytes, size_t from = 0) {
    return qib::ziplib::continueCrc32(0, reinterpret_cast<const uint8_t*>(bytes.data()) + from,
                                      bytes.size() - from);
}

// The archive with one more character of comment, after its end record's comment (an archive
// without a Zip64 end).
inline std::optional<std::string> withComment(std::string archive) {
    for (size_t end = archive.size() >= 22 ? archive.size() - 22 + 1 : 0; end-- > 0;) {
        auto* record = reinterpret_cast<uint8_t*>(archive.data()) + end;
        if (archive.compare(end, 4, "PK\x05\x06") == 0 &&
            qib::ziplib::le16(record + 20) == archive.size() - end - 22) {
            qib::ziplib::putLe16(record + 20,
                                 static_cast<uint16_t>(qib::ziplib::le16(record + 20) + 1));
            return archive + "+";
        }
    }
    return std::nullopt;
}

// A complete journal in the first version's format: a 64-byte header, then the saved bytes.
inline bool writeFirstVersionJournal(const std::string& archive, const std::string& old,
                                     size_t half) {
    std::string journal(64, '\0');
    auto* h = reinterpret_cast<uint8_t*>(journal.data());
    journal.replace(0, 8, "QIBJRNL1");
    qib::ziplib::putLe64(h + 8, old.size());
    qib::ziplib::putLe64(h + 16, half);
    qib::ziplib::putLe64(h + 24, old.size() - half);
    qib::ziplib::putLe32(h + 32, crc(old, half));
    qib::ziplib::putLe32(h + 60, qib::ziplib::continueCrc32(0, h, 60));
    return writeWhole(qib::ziplib::journalPath(archive), journal + old.substr(half));
}

inline bool keepsBirthTimes(const std::string& path) {
    struct statx st {};
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &st) == 0 &&
           (st.stx_mask & STATX_BTIME) != 0;
}

} // namespace detail

// Leaves the state; returns the archive's bytes as the recovery must leave them (the old
// archive, or the updated one where the update had finished or the archive was replaced), or
// nothing when the state could not be made.
inline std::optional<std::string> interruptUpdate(const std::string& archive, JournalState state) {
    const std::string old = detail::readWhole(archive);
    const std::optional<std::string> updated = detail::withComment(old);
    if (state == JournalState::Missing)
        return old;
    if (!updated)
        return std::nullopt;
    const size_t half = old.size() / 2;
    if (state == JournalState::FirstVersion) {
        if (!detail::writeFirstVersionJournal(archive, old, half) ||
            !detail::writeWhole(archive, old.substr(0, half) + std::string(old.size(), 'x')))
            return std::nullopt;
        return old;
    }
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int fd = ::open(archive.c_str(), O_RDWR);
        if (fd < 0)
            ::_exit(1);
        // Never destroyed: the process ends as a crash ends it, with the journal in place.
        auto* journal =
            new qib::ziplib::RollbackJournal(archive, fd, [](const std::vector<int>& fds) {
                for (const int f : fds)
                    if (::fsync(f) != 0)
                        return false;
                return true;
            });
        if (!journal->begin(half, {updated->size(), detail::crc(*updated, half)}))
            ::_exit(1);
        const std::string tail =
            state == JournalState::Complete ? std::string(old.size(), 'x') : updated->substr(half);
        if (state != JournalState::Incomplete &&
            ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(half)) !=
                static_cast<ssize_t>(tail.size()))
            ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    switch (state) {
    case JournalState::Incomplete: {
        const std::string journal = qib::ziplib::journalPath(archive);
        struct stat st {};
        if (::stat(journal.c_str(), &st) != 0 || ::truncate(journal.c_str(), st.st_size - 7) != 0)
            return std::nullopt;
        return old;
    }
    case JournalState::Finished:
        return updated;
    case JournalState::Replaced: {
        // Another program writes the updated archive anew and renames it into place.
        const std::string other = archive + ".anderes";
        if (!detail::writeWhole(other, *updated) || ::rename(other.c_str(), archive.c_str()) != 0)
            return std::nullopt;
        // Where the file system keeps no birth times, nothing tells the new file from the old.
        return detail::keepsBirthTimes(archive) ? *updated : old;
    }
    default:
        return old;
    }
}

inline const std::vector<JournalState>& allJournalStates() {
    static const std::vector<JournalState> states = {
        JournalState::Missing,  JournalState::Incomplete, JournalState::Complete,
        JournalState::Finished, JournalState::Replaced,   JournalState::FirstVersion};
    return states;
}

inline bool journalLeft(const std::string& archive) {
    struct stat st {};
    return ::lstat(qib::ziplib::journalPath(archive).c_str(), &st) == 0;
}

} // namespace qibtest
