#pragma once

#include <QByteArray>

#include <functional>

namespace qib {

// The file-safe form of a configuration name: each of the characters  !"#$%&()*/=  becomes
// "_", nothing else changes. Used for archive, log, settings and rules file names.
QByteArray sicherer_name(const QByteArray& text);

// The first free archive tag "0<n>.zip" (n = 0, 1, ...): no leftover file
// zielordner + "qib_" + sicherer_name(konfigName) + tag exists, and kennungFrei(tag) holds
// (no folder of the tree holds the tag). zielordner ends with the path separator.
QByteArray neue_kennung(const QByteArray& zielordner, const QByteArray& konfigName,
                        const std::function<bool(const QByteArray&)>& kennungFrei);

// Whether a file can be created in the folder: creates the folder with its parents, then
// creates and removes "##tmp##qib.tmp" in it. Never throws; the folders it made stay.
bool schreibtest(const QByteArray& ordner);

} // namespace qib
