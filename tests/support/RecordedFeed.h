#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Recorded feed logs of the test data: the bundled demo race and the simulator's sessions.

inline QString DemoRaceLog()
{
    return QStringLiteral(TT_TEST_DATA_DIR "/../../data/demo/demo-race.log");
}

// A simulator log by its file name ("race.log").
inline QString SimulatorLog(const QString &name)
{
    return QStringLiteral(TT_TEST_DATA_DIR "/feeds/") + name;
}

// The feed lines of a log in order, trimmed; lines that are not messages ("$...") are left out. Empty when
// the file cannot be read.
inline QList<QByteArray> RecordedFeedLines(const QString &path)
{
    QList<QByteArray> lines;
    QFile log(path);
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.trimmed().startsWith('$'))
                lines << line.trimmed();
        }
    }
    return lines;
}
