#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace qib {

// The web client of the update check: a GET of an absolute address with the two header values
// the update server expects, waited for in a local event loop so that windows, timer ticks and
// the tray stay served meanwhile. Returns the body, or nothing when no connection came about,
// the server answered with a status of 400 or above, or nothing arrived within the time limit.
// No proxy is used, whatever the environment says.
std::optional<QByteArray> http_get(const QUrl& adresse, int zeitlimitMs = 30000);

} // namespace qib
