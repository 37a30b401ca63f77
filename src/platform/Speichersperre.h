#pragma once

#include <QByteArray>
#include <QLockFile>

namespace qib {

// Held while the files of a program folder are read, changed and written back (user.ini, a
// settings file, a rules file). The folder may lie on a network share that several machines
// use, and each save reads user.ini, changes its own section and writes the whole file: two
// saves at once would lose one of them. The lock is the file "qibarchiver.lock" in the
// program folder; one left by a program that died is taken over.
class Speichersperre final {
public:
    // Waits up to wartenMs for the lock. Throws std::runtime_error (with the text the user is
    // shown) when it cannot be had.
    explicit Speichersperre(const QByteArray& programmordner, int wartenMs = 10000);
    Speichersperre(const Speichersperre&) = delete;
    Speichersperre& operator=(const Speichersperre&) = delete;

private:
    QLockFile Sperre;
};

// QLockFile::tryLock, and also over a lock file that names no owner: one whose program died
// between making it and writing its name into it, which QLockFile would only take as stale by
// its age (never, for a lock without stale time). It is removed unless a living program still
// holds it (QLockFile keeps a system lock on the file while it owns it).
bool sperre_nehmen(QLockFile& sperre, int wartenMs);

} // namespace qib
