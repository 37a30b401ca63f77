#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qib {

// A short string as the settings file stores it: one length byte, then N characters.
// Bytes beyond the length are not significant; new records have them zero.
template <int N> struct ShortString {
    std::uint8_t Laenge;
    char Zeichen[N];

    // The text; a length byte above N (only in a damaged file) is read as N.
    QByteArray text() const { return QByteArray(Zeichen, Laenge > N ? N : Laenge); }
    // Keeps only the first N bytes of a longer text, as an assignment to the record does.
    void setText(const QByteArray& wert) {
        const int laenge = wert.size() > N ? N : int(wert.size());
        std::memset(Zeichen, 0, N);
        std::memcpy(Zeichen, wert.constData(), std::size_t(laenge));
        Laenge = std::uint8_t(laenge);
    }
    bool isEmpty() const { return Laenge == 0; }
};

// The settings record every folder-tree node owns. Stored byte for byte in the settings
// file, so its layout is fixed: 100 bytes, no padding. Booleans are bytes (0 or 1); they stay
// bytes so that whatever a file holds loads and saves back unchanged.
struct TFolderSettings {
    std::uint8_t PathOnly;
    std::uint8_t NewFolder;
    std::uint8_t IsDefault;
    std::uint8_t InheritSettings;
    std::uint8_t NoArchive;
    ShortString<38> ArchiveOnly;    // Guid of the archive-only rule, empty for none
    ShortString<38> ArchiveExclude; // Guid of the exclude rule, empty for none
    std::uint8_t Compression;
    ShortString<15> ArchiveTag; // empty until the first backup assigns one

    static constexpr int Groesse = 100;

    // A zero-filled record, as every node gets before it is filled.
    static TFolderSettings leer() {
        TFolderSettings r;
        std::memset(&r, 0, sizeof r);
        return r;
    }
    // The 100 bytes as stored in the settings file.
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(this), Groesse); }
    // A record from stored bytes; missing bytes of a shorter block stay zero.
    static TFolderSettings ausBytes(const QByteArray& daten) {
        TFolderSettings r = leer();
        std::memcpy(&r, daten.constData(),
                    std::size_t(daten.size() < Groesse ? daten.size() : Groesse));
        return r;
    }
    friend bool operator==(const TFolderSettings& a, const TFolderSettings& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

static_assert(std::is_standard_layout_v<TFolderSettings> &&
              std::is_trivially_copyable_v<TFolderSettings>);
static_assert(sizeof(TFolderSettings) == 100);
static_assert(offsetof(TFolderSettings, PathOnly) == 0);
static_assert(offsetof(TFolderSettings, NewFolder) == 1);
static_assert(offsetof(TFolderSettings, IsDefault) == 2);
static_assert(offsetof(TFolderSettings, InheritSettings) == 3);
static_assert(offsetof(TFolderSettings, NoArchive) == 4);
static_assert(offsetof(TFolderSettings, ArchiveOnly) == 5);
static_assert(offsetof(TFolderSettings, ArchiveExclude) == 44);
static_assert(offsetof(TFolderSettings, Compression) == 83);
static_assert(offsetof(TFolderSettings, ArchiveTag) == 84);

} // namespace qib
