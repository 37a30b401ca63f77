// Leaves an archive as a crash in the middle of its update in place leaves it: with a journal
// that is complete (and the archive's tail already overwritten and grown) or one whose writing
// was cut short (and the archive untouched). For the tests of the recovery every operation
// makes first.
#pragma once

#include "format/RollbackJournal.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qibtest {

enum class JournalState { Missing, Incomplete, Complete };

inline const char* stateName(JournalState state) {
    return state == JournalState::Missing      ? "missing"
           : state == JournalState::Incomplete ? "incomplete"
                                               : "complete";
}

// False when the state could not be made.
inline bool interruptUpdate(const std::string& archive, JournalState state) {
    if (state == JournalState::Missing)
        return true;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int fd = ::open(archive.c_str(), O_RDWR);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0)
            ::_exit(1);
        const off_t half = st.st_size / 2;
        // Never destroyed: the process ends as a crash ends it, with the journal in place.
        auto* journal =
            new qib::ziplib::RollbackJournal(archive, fd, [](int f) { return ::fsync(f) == 0; });
        if (!journal->begin(static_cast<uint64_t>(half)))
            ::_exit(1);
        if (state == JournalState::Complete) {
            const std::vector<char> scribble(static_cast<size_t>(st.st_size), 'x');
            if (::pwrite(fd, scribble.data(), scribble.size(), half) !=
                static_cast<ssize_t>(scribble.size()))
                ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    if (state == JournalState::Incomplete) {
        const std::string journal = qib::ziplib::journalPath(archive);
        struct stat st {};
        return ::stat(journal.c_str(), &st) == 0 &&
               ::truncate(journal.c_str(), st.st_size - 7) == 0;
    }
    return true;
}

inline bool journalLeft(const std::string& archive) {
    struct stat st {};
    return ::lstat(qib::ziplib::journalPath(archive).c_str(), &st) == 0;
}

} // namespace qibtest
