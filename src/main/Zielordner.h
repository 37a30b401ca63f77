#pragma once

#include "platform/PathStyle.h"

#include <QByteArray>

namespace qib {

// The target folder for a folder the user chose: a separator is appended unless the path ends
// with one, then "QIBSave" and a separator. Nothing is checked or created.
QByteArray sicherungsordner(const QByteArray& gewaehlt, const PathStyle& stil);

} // namespace qib
