/*
 * Reads a recorded log in batches ready for replay. readBatch pulls lines through readLine, which
 * drops their line ends, strips any time prefix and joins them again with CR LF. The file position
 * carries over from batch to batch.
 */
#include "bridge/BridgeReplay.h"

#include <QLocale>

namespace {

// The day log's prefix is 26 characters before ten o'clock and 27 from then on; the text from the 27th
// character, trimmed, is the record either way.
constexpr qsizetype RecordStart = 26;
constexpr qint64 MegabyteLimit = 1000000;

QString byteText(qint64 bytes)
{
    // Exactly 1,000,000 still shows as "1000000.000B"; 1,500,000 shows as "1.500MB".
    if (bytes <= MegabyteLimit)
        return QString::number(double(bytes), 'f', 3) + QStringLiteral("B");
    return QString::number(double(bytes) / 1e6, 'f', 3) + QStringLiteral("MB");
}

} // namespace

QString BridgeReplay::stripDayLogPrefix(const QString &line)
{
    // Only the first "202" counts: at index 0 to 3 it marks a prefix, further along it is ordinary
    // record text.
    const qsizetype year = line.indexOf(u"202");
    if (year < 0 || year > 3)
        return line;
    return line.mid(RecordStart).trimmed();
}

QString BridgeReplay::progressText(qint64 position, qint64 size)
{
    const double percent = size > 0 ? 100.0 * double(position) / double(size) : 0.0;
    return byteText(position) + u'/' + byteText(size) + u' ' + QString::number(percent, 'f', 1) + u'%';
}

bool BridgeReplay::open(const QString &fileName)
{
    // Tried with a separate QFile first, so a file that cannot be opened leaves the current one
    // open at its position.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_file.close();
    m_file.setFileName(fileName);
    return m_file.open(QIODevice::ReadOnly);
}

void BridgeReplay::close()
{
    m_file.close();
}

bool BridgeReplay::atEnd() const
{
    return !m_file.isOpen() || m_file.atEnd();
}

BridgeReplay::Batch BridgeReplay::readBatch()
{
    Batch batch;
    QString line;
    while (line.isEmpty() && !atEnd())
        line = readLine();
    if (line.isEmpty())
        return batch;
    const auto add = [&batch](const QString &text) {
        batch.text += text;
        batch.text += QLatin1StringView("\r\n");
        ++batch.lines;
    };
    batch.lastLine = line;
    add(stripDayLogPrefix(line));
    int further = 0;
    // A heartbeat as the first line ends the batch at once. Empty lines count towards the limit
    // too, but do not replace lastLine.
    while (!line.contains(HeartbeatMarker) && further < MaxFurtherLines && !atEnd()) {
        line = readLine();
        ++further;
        if (line.isEmpty()) {
            add(line);
            continue;
        }
        batch.lastLine = line;
        add(stripDayLogPrefix(line));
    }
    return batch;
}

QString BridgeReplay::readLine()
{
    QByteArray bytes = m_file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}
