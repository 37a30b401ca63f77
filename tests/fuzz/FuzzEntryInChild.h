// Runs a fuzz entry on one input in a process of its own, so that a table of cases run through
// it reports which case broke one of the entry's checks (they abort) or crashed it.
#pragma once

#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qib::test {

// The child's wait status: 0 when the entry returned normally.
inline int runFuzzEntryInChild(const std::string& bytes) {
    const pid_t child = fork();
    if (child == 0)
        _exit(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

} // namespace qib::test
