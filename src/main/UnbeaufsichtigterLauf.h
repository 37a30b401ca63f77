#pragma once

namespace qib {

class ArchiveRun;
class Fenster;
class TnoticeForm;

// While one lives, nobody is expected at the screen: the "/archive" start (also from the
// desktop link), the shutdown tool button after its choice, the tray timer. The notices window
// shows without waiting and keeps its notices for the next interactive start, and the run asks
// nothing, so that a requested shutdown goes ahead. Only the notices of the last such run are
// kept: the first one of a run forgets the older ones.
class UnbeaufsichtigterLauf final {
public:
    explicit UnbeaufsichtigterLauf(Fenster& fenster);
    ~UnbeaufsichtigterLauf();
    UnbeaufsichtigterLauf(const UnbeaufsichtigterLauf&) = delete;
    UnbeaufsichtigterLauf& operator=(const UnbeaufsichtigterLauf&) = delete;

private:
    TnoticeForm& Hinweise;
    ArchiveRun& Lauf;
    bool HinweiseVorher;
    bool LaufVorher;
};

// The interactive start shows the kept notices of the last unattended run once.
void letzte_hinweise_zeigen(TnoticeForm& hinweise);

} // namespace qib
