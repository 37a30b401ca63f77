#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace qib {

// The web client of the update check: an HTTP GET of an absolute http address with the two
// header values the update server expects and no others besides the host, waited for in a local
// event loop so that windows, timer ticks and the tray stay served meanwhile. Returns the body, or
// nothing when no connection came about, the server answered with a status of 400 or above, or
// nothing arrived within the time limit. No proxy is used, whatever the environment says.
std::optional<QByteArray> http_get(const QUrl& adresse, int zeitlimitMs = 30000);

} // namespace qib
