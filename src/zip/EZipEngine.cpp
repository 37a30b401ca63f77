#include "zip/EZipEngine.h"

#include "zip/ZipMessages.h"

namespace qib {

EZipEngine::EZipEngine(int id, bool showToUser)
    : Message(ZipMessages::text(id)), ShowToUser(showToUser), ResourceId(id) {
    if (Message.isNull())
        Message = ZipMessages::missingText(id);
}

EZipEngine::EZipEngine(int id, const QByteArray& argument)
    : Message(ZipMessages::formatted(id, argument)), ShowToUser(true), ResourceId(id) {}

} // namespace qib
