/*
 * Builds the component's exception from a message-table id, falling back to
 * ZipMessages::missingText(id) when the table text is null.
 */
#include "zip/EZipEngine.h"

namespace qib {

EZipEngine::EZipEngine(ZipMessageId id, bool showToUser)
    : Message(ZipMessages::text(id)), ShowToUser(showToUser), ResourceId(id) {
    if (Message.isNull())
        Message = ZipMessages::missingText(id);
}

EZipEngine::EZipEngine(ZipMessageId id, const QByteArray& argument)
    : Message(ZipMessages::formatted(id, argument)), ShowToUser(true), ResourceId(id) {}

} // namespace qib
