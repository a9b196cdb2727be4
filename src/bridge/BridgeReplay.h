#pragma once

#include <QFile>
#include <QString>
#include <QStringView>

// A recorded bridge log read back batch by batch for the replay: the lines from one record up to and with
// the next heartbeat record, or at most 1000 lines after the first, whichever comes first. Lines that carry
// the day log's time prefix give the record alone, so a day log the window wrote plays as it was received.
class BridgeReplay
{
public:
    static constexpr int MaxFurtherLines = 1000;
    static constexpr QStringView HeartbeatMarker = u"GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":";

    // A line starting with a 2020s date ("202" within its first four characters) carries the day log's
    // time prefix ("yyyy-mm-dd h:nn:ss.zzz  - ", one character shorter before ten o'clock): the record is
    // the text from its 27th character on, trimmed. Any other line is returned as it stands.
    static QString stripDayLogPrefix(const QString &line);
    // "<position>/<size> <percent>%": bytes as "B" up to 1,000,000, else "MB", with three decimals.
    static QString progressText(qint64 position, qint64 size);

    struct Batch
    {
        QString text;     // every line with its CR LF, empty lines inside the batch too
        QString lastLine; // the last line read, as shown by "Display Log"
        int lines = 0;
    };

    bool open(const QString &fileName);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    bool atEnd() const;
    QString fileName() const { return m_file.fileName(); }
    qint64 position() const { return m_file.pos(); }
    qint64 size() const { return m_file.size(); }

    // The next batch; empty lines before its first line are skipped. An empty batch at the end of the file.
    Batch readBatch();

private:
    QString readLine();

    QFile m_file;
};
