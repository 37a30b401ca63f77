#pragma once

#include <QByteArray>
#include <QSettings>

#include <optional>

namespace qib {

// The program's own values, group "1.0" of the settings store of "Morvane"/"QIBArchiver" (on this
// platform the file $XDG_CONFIG_HOME/Morvane/QIBArchiver.conf, on Windows the registry key
// HKCU\Software\Morvane\QIBArchiver\1.0). Texts are byte strings; a DWORD is an unsigned 32-bit
// integer, and a value that does not read as one counts as missing.
class Registry final {
public:
    Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    std::optional<QByteArray> text(const char* name) const;
    std::optional<quint32> dword(const char* name) const;
    void setText(const char* name, const QByteArray& wert);
    void setDword(const char* name, quint32 wert);
    void entfernen(const char* name);
    // Writes the values to disk now; false if that failed (no access, disk full).
    bool schreiben();

private:
    // Whether the value is already stored as this text (see setText).
    bool haelt(const char* name, const QVariant& wert) const;

    QSettings settings_;
};

} // namespace qib
