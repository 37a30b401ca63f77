#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

namespace qib::test {

// Builds small zip files byte by byte (stored entries), so that reader tests can place every
// field where a case needs it, damaged or not.
struct CraftedEntry {
    CraftedEntry(QByteArray name_, QByteArray data_, quint8 host_ = 3, quint8 madeBy_ = 30,
                 quint16 flags_ = 0)
        : name(std::move(name_)), data(std::move(data_)), host(host_), madeBy(madeBy_),
          flags(flags_) {}
    QByteArray name;
    QByteArray data;
    quint8 host;
    quint8 madeBy;
    quint16 flags;
    QByteArray extra;
    QByteArray comment;
};

struct CraftOptions {
    QByteArray comment;                  // archive comment
    std::optional<quint16> claimedCount; // total entries the end record claims
    bool zip64 = false;                  // Zip64 end record and locator, 0xFFFF/0xFFFFFFFF fields

    CraftOptions& withComment(const QByteArray& text) {
        comment = text;
        return *this;
    }
    CraftOptions& claiming(quint16 count) {
        claimedCount = count;
        return *this;
    }
    CraftOptions& asZip64() {
        zip64 = true;
        return *this;
    }
};

QByteArray craftZip(const QList<CraftedEntry>& entries, const CraftOptions& options = {});

// A little-endian 16/32/64-bit value as bytes.
QByteArray le16(quint16 v);
QByteArray le32(quint32 v);
QByteArray le64(quint64 v);

} // namespace qib::test
