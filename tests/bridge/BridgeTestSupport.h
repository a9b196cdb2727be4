#pragma once

// What the bridge client's tests share: record lines as the helper sends them, the day log's lines, and a
// wait that serves the main thread's event loop.

#include "bridge/BridgeClient.h"
#include "bridge/BridgeLines.h"
#include "bridge/BridgeRecordTypes.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QStringList>

// "+GaskornSchema.Types.<type>:<json>" with its CR LF.
inline QString recordLine(const QString &type, const QString &json)
{
    return QStringLiteral("+GaskornSchema.Types.%1:%2\r\n").arg(type, json);
}

// The day log's lines without their line ends, the opening line left out.
inline QStringList dayLogLines(BridgeClient &client)
{
    client.Logfile.flush();
    QFile file(client.Logfile.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.first().startsWith(u"--- Odran Bridge Client - "))
        lines.removeFirst();
    return lines;
}

inline QStringList linesContaining(const QStringList &lines, const QString &text)
{
    QStringList found;
    for (const QString &line : lines)
        if (line.contains(text))
            found.append(line);
    return found;
}

struct Record
{
    QString type;
    QString json;
};

// The lines a stand-in sent, from its day log ("yyyy-mm-dd h:nn:ss.zzz  - " + the line).
inline QStringList sentLines(const QString &dayLog)
{
    QFile file(dayLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line :
         QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines.append(line.mid(line.indexOf(u" - ") + 3));
    return lines;
}

// The records among the lines, as the dispatcher would hand them to their decoders.
inline QList<Record> recordsOf(const QStringList &lines)
{
    QList<Record> records;
    for (const QString &line : lines) {
        BridgeRecordText record;
        const BridgeLineKind kind = classifyBridgeLine(line);
        if (kind == BridgeLineKind::Record)
            record = cutRecordLine(line);
        else if (kind == BridgeLineKind::Status &&
                 readStatusLine(fromFirstStar(line)).key == BridgeStatusKey::Collection)
            record = cutRecordLine(fromFirstStar(line));
        else
            continue;
        if (isRecordJson(record.json) && findBridgeRecordType(record.type))
            records.append({record.type.toString(), record.json.toString()});
    }
    return records;
}
