#pragma once

#include "zip/ZipMessages.h"

#include <QByteArray>
#include <exception>

namespace qib {

// The zip component's own exception. It carries a message id of the component's message table
// and the text for it; the component catches it at the boundary of each operation and turns it
// into LastErrorCode/LastMessage and an OnMessage event (ReportException).
class EZipEngine : public std::exception {
public:
    // The table text of id as it stands.
    EZipEngine(ZipMessageId id, bool showToUser);
    // The table text of id with its placeholder replaced by the argument; always shown.
    EZipEngine(ZipMessageId id, const QByteArray& argument);

    const char* what() const noexcept override { return Message.constData(); }

    QByteArray Message;
    bool ShowToUser;
    ZipMessageId ResourceId;
};

} // namespace qib
