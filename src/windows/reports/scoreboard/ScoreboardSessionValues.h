#pragma once

#include <QChar>
#include <QImage>
#include <QString>

struct TSessionInfo;

// The session panel's values and the flag to show, from the displayed session.
struct ScoreboardSessionValues
{
    QString session;     // the session status
    QString sessionTime; // elapsed
    QString timeToGo;    // in a race laps to go and/or the time to go
    QString greenTime;   // in a race green laps "/" green time
    QString yellowTime;  // in a race yellow laps "/" yellow time
    QString yellowPeriods;
    QString timeOfDay;
    QString totalLaps;
    QChar flag;          // the session's flag letter: "U" when the session gives none
    QString pictureFile; // the flag's picture under the data folder
};

// The time-to-go text to the second, the way the status grid shows it: the main window's clock writes the
// text with the display decimals ("0.0000" once the time is up), and "0" means no time left to count.
QString PanelTimeToGoText(const TSessionInfo &session);
ScoreboardSessionValues SessionPanelValues(const TSessionInfo &session, bool oval);

// The flag picture the program carries for a flag letter, shown when the data folder has no picture file.
QImage BuiltInFlagPicture(QChar flag);
