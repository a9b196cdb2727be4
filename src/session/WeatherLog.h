#pragma once

#include <QFile>
#include <QString>

struct TSessionInfo;

// The day's weather log: one CSV-like line per weather reading of the live session and track, in
// LogPath + "WeatherLog_" + the date + ".csv". The file is opened (appended to, or created) at the first
// reading, with a title line, and stays open for the run, so a run past midnight keeps its first day's file.
// Latin-1 text ("°" is byte B0), CR LF line ends, each line flushed at once.
class WeatherLog
{
public:
    explicit WeatherLog(QString applicationTitle);
    WeatherLog(const WeatherLog &) = delete;
    WeatherLog &operator=(const WeatherLog &) = delete;

    // Appends the live weather (units by `session.Metric`), with the column header first when asked; false
    // when the file cannot be opened. A failed write is not reported: the reading itself is kept elsewhere.
    bool write(const TSessionInfo &session, bool writeHeader);
    QString fileName() const { return m_file.fileName(); }

private:
    bool open();
    void writeLine(const QString &line);

    QString m_applicationTitle;
    QFile m_file;
};

// The program's weather log, opened by its first reading.
WeatherLog &ProgramWeatherLog();
// Appends to the program's weather log; a file that cannot be opened is logged once.
void WriteWeatherLog(const TSessionInfo &session, bool writeHeader);
