#include "zip/Cp850.h"

#include "format/ArchiveNames.h"

#include <string_view>

namespace qib {

// The zip libraries' format layer holds the code page; the component reads names the same way.
QByteArray cp850ToUtf8(const QByteArray& oem) {
    const std::string utf8 = ziplib::extractionName(
        std::string_view(oem.constData(), static_cast<size_t>(oem.size())), false, true);
    return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace qib
