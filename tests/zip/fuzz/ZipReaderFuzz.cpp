// libFuzzer entry of the zip directory reader: any bytes must end in entries or in one of the
// reader's message ids, without reading outside the input or allocating without bound.
#include "zip/EZipEngine.h"
#include "zip/ZipDirectoryReader.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    qint64 kept = 0;
    qib::ZipDirectoryReader reader(
        buffer, "/ziel/QIB_Fuzz010.zip",
        {[](qib::ZipMessageId) {}, [&kept](int, qib::ZipDirEntry&&) { ++kept; }});
    try {
        if (reader.ReadEndRecord(true))
            reader.ReadCentralDirectory(qib::TCodePage::cpAuto, size % 2 == 0);
    } catch (const qib::EZipEngine&) {
    }
    return 0;
}
