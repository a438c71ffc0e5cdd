/*
 * Thin helpers over Qt files: a read reports failure as an empty optional, and the write goes
 * through QSaveFile, which leaves the target untouched unless commit succeeds.
 */
#include "base/FileText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pb {

std::optional<std::string> readWholeFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::optional<std::int64_t> fileSize(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists()) return std::nullopt;
    return info.size();
}

std::optional<std::string> readFileRange(const std::string& path, std::int64_t from,
                                         std::int64_t length) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || from < 0 || length < 0 || !file.seek(from))
        return std::nullopt;
    // The buffer starts at the requested length and is shrunk to the count read, so a range past
    // the file's end gives fewer bytes.
    std::string bytes(static_cast<std::size_t>(length), '\0');
    const qint64 got = file.read(bytes.data(), length);
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        // Discards the temporary file so a short write never replaces the target.
        file.cancelWriting();
        return false;
    }
    return file.commit(); // flushes, syncs and renames
}

} // namespace pb
