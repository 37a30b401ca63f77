// Fuzz entry of the update server's reply: any bytes from the network must split into items
// and be judged without reading past the reply or looping, and items written back in quotes
// must split into the same items again.
#include "update/Updateantwort.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray antwort(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> items = qib::antwort_zerlegen(antwort);
    if (items.size() > antwort.size() + 1)
        std::abort();
    (void)qib::antwort_auswerten(items);

    QByteArray zitiert;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].contains('\0'))
            std::abort();
        zitiert += (i > 0 ? "|\"" : "\"") + QByteArray(items[i]).replace("\"", "\"\"") + "\"";
    }
    if (qib::antwort_zerlegen(zitiert) != items)
        std::abort();
    return 0;
}
