/*
 * Gives each test a TZipEngine set to run unattended, whose OnMessage calls are kept in messages
 * as code and text pairs, plus a temporary folder that path and write build their names in.
 */
#pragma once

#include "zip/TZipEngine.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <utility>

namespace qib::test {

// A component with its OnMessage calls recorded, and a temporary folder for its files.
struct EngineFixture {
    EngineFixture() {
        engine.Unattended = true;
        engine.OnMessage = [this](TZipEngine&, int code, const QByteArray& text) {
            messages.append({code, text});
        };
    }

    QByteArray path(const QByteArray& name) const { return dir.path().toUtf8() + '/' + name; }

    QByteArray write(const QByteArray& name, const QByteArray& bytes) const {
        QFile file(QString::fromUtf8(path(name)));
        // A failed open or a short write yields an empty name, so a caller can check the result
        // with isEmpty.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path(name);
    }

    QTemporaryDir dir;
    TZipEngine engine;
    QList<std::pair<int, QByteArray>> messages;
};

} // namespace qib::test
