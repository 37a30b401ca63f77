#include "platform/Registry.h"

namespace qib {

Registry::Registry() : settings_("Morvane", "QIBArchiver") {
    settings_.beginGroup("1.0");
}

std::optional<QByteArray> Registry::text(const char* name) const {
    const QVariant wert = settings_.value(name);
    if (!wert.isValid())
        return std::nullopt;
    return wert.toString().toUtf8();
}

std::optional<quint32> Registry::dword(const char* name) const {
    const QVariant wert = settings_.value(name);
    if (!wert.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong zahl = wert.toString().trimmed().toLongLong(&ok);
    if (!ok || zahl < 0 || zahl > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(zahl);
}

void Registry::setText(const char* name, const QByteArray& wert) {
    settings_.setValue(name, QString::fromUtf8(wert));
}

void Registry::setDword(const char* name, quint32 wert) {
    settings_.setValue(name, qulonglong(wert));
}

void Registry::entfernen(const char* name) {
    settings_.remove(name);
}

bool Registry::schreiben() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

} // namespace qib
