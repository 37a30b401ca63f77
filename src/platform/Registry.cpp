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

// Every set or removal marks the store as changed, and a changed store is rewritten and synced
// by schreiben(); a run that sets the values it read would rewrite an unchanged file each time.
// A value read from the file is a text, whatever type it was set with.
bool Registry::haelt(const char* name, const QVariant& wert) const {
    const QVariant alt = settings_.value(name);
    if (alt.typeId() == wert.typeId())
        return alt == wert;
    return alt.typeId() == QMetaType::QString && alt.toString() == wert.toString();
}

void Registry::setText(const char* name, const QByteArray& wert) {
    const QVariant neu = QString::fromUtf8(wert);
    if (!haelt(name, neu))
        settings_.setValue(name, neu);
}

void Registry::setDword(const char* name, quint32 wert) {
    const QVariant neu = qulonglong(wert);
    if (!haelt(name, neu))
        settings_.setValue(name, neu);
}

void Registry::entfernen(const char* name) {
    if (settings_.contains(name))
        settings_.remove(name);
}

bool Registry::schreiben() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

} // namespace qib
