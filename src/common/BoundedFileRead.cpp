/*
 * Reads a file into memory under a size limit, checking the limit once against the reported size
 * and again against the bytes that really arrived. Every failure leaves through one lambda that
 * fills in the reason, if the caller wants it, and returns no value.
 */
#include "common/BoundedFileRead.h"

#include <QFile>
#include <algorithm>

namespace {

constexpr qint64 MiB = 1024 * 1024;

} // namespace

QString LargerThanText(qint64 maxBytes)
{
    // 67108864 gives "larger than 64 MiB", while 1572864 (one and a half MiB) is written in bytes,
    // since the division would drop the half.
    if (maxBytes > 0 && maxBytes % MiB == 0)
        return QStringLiteral("larger than %1 MiB").arg(maxBytes / MiB);
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 maxBytes, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > maxBytes)
        return fail(LargerThanText(maxBytes));
    QByteArray bytes(file.size(), Qt::Uninitialized);
    // A failed read returns -1, which is taken as 0 bytes here; the error state of the file is
    // what reports it below.
    bytes.resize(std::max<qint64>(file.read(bytes.data(), bytes.size()), 0));
    // A file that grows while it is read, or a device without a size, is read on in pieces up to one byte
    // past the limit.
    char piece[64 * 1024];
    while (file.error() == QFileDevice::NoError && bytes.size() <= maxBytes) {
        // The extra byte tells a full file from one that is too large: with a limit of 100 and 100
        // bytes held, one more byte is asked for, and getting it makes the size 101.
        const qint64 got = file.read(piece, std::min<qint64>(sizeof piece, maxBytes + 1 - bytes.size()));
        if (got <= 0)
            break;
        bytes.append(piece, got);
    }
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > maxBytes)
        return fail(LargerThanText(maxBytes));
    return bytes;
}
