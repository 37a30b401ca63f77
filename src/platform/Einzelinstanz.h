#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>

namespace qib {

// One running program per user and program folder: a second one would load the same files and
// whichever ended last would write its settings over the other's.
//
// A lock file in the user's runtime folder decides who is first (one left by a program that
// died is taken over). The first listens on a local socket beside it; a later start asks it
// through that socket to bring its window to the front, then ends. Both names are derived
// from the user and the program folder.
class Einzelinstanz final : public QObject {
    Q_OBJECT
public:
    explicit Einzelinstanz(const QByteArray& programmordner, QObject* eltern = nullptr);
    ~Einzelinstanz() override;
    Einzelinstanz(const Einzelinstanz&) = delete;
    Einzelinstanz& operator=(const Einzelinstanz&) = delete;

    // Whether this process is the first one and now holds the lock.
    bool erste() const { return Erste; }
    // From a later process: asks the first one to come to the front. It may still be starting,
    // so this tries for a few seconds. False when it could not be reached.
    bool nach_vorne_bitten() const;

signals:
    // In the first process: a later start asked for the window.
    void nach_vorne();

private:
    void verbindung();

    QString Basis; // runtime folder + name, without suffix
    QLockFile Sperre;
    QLocalServer Server;
    bool Erste = false;
};

} // namespace qib
