#pragma once

#include <QByteArray>

namespace qib {

// The zip component's German message table: 101 texts with numeric ids from 10101 to 11047,
// grouped by hundreds (101xx general and password dialog, 102xx directory reading, 103xx adding,
// 104xx deleting, 105xx extracting, 106xx/107xx library loading, 108xx/109xx self-extracting
// archives, 110xx archive and disk errors). Texts may hold the placeholders %s, %d and %.1d.
namespace ZipMessages {

// The table text of an id; a null QByteArray when the table has no text for it.
QByteArray text(int id);

// The note that stands in for a text the table does not hold.
QByteArray missingText(int id);

// The text reported for an id: the table text, or for an id without one the fixed fallback
// ("Old Dll from " for 10605/10705, "SFX not supported", "Span not supported", or the note
// that the message table is missing with the id).
QByteArray textOrFallback(int id);

// textOrFallback(id) with its first placeholder (%s, %d or %.1d) replaced by argument.
QByteArray formatted(int id, const QByteArray& argument);

// Every id of the table, ascending.
QList<int> ids();

} // namespace ZipMessages
} // namespace qib
