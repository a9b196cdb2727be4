/*
 * Derives the texts of the session panel and its flag from the session data. Times and lap counts
 * are put together by run type and by the flag now out, because the period under way has to be
 * added to the stored green or yellow total. The flag letter picks a picture file, and a plain
 * picture can be painted for the same letters instead.
 */
#include "windows/reports/scoreboard/ScoreboardSessionValues.h"

#include "common/NumberText.h"
#include "common/TimeText.h"
#include "session/SessionInfo.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr QSize FlagSize(48, 32);

QString shortTime(double seconds)
{
    return SecondsToTimeText(seconds, true, 0);
}

// The running yellow period to the second, without its empty fraction.
QString runningYellowTime(double seconds)
{
    // Rounding first makes the decimals zeros, so cutting ".000" loses nothing; a text without it
    // is returned whole.
    QString text = ReformatTimeText(SecondsToTimeText(std::round(seconds), false, 3));
    const qsizetype fraction = text.indexOf(u".000");
    if (fraction >= 0)
        text.remove(fraction, 4);
    return text;
}

QString pictureFileOf(QChar flag)
{
    switch (flag.unicode()) {
    case 'G':
        return QStringLiteral("images/flag_green.png");
    case 'Y':
        return QStringLiteral("images/flag_yellow.png");
    case 'R':
        return QStringLiteral("images/flag_red.png");
    // The chequered flag, and the cold track after it.
    case 'K':
    case 'C':
        return QStringLiteral("images/flag_checker.png");
    case 'W':
        return QStringLiteral("images/flag_white.png");
    default:
        return QStringLiteral("images/flag_unflagged.png");
    }
}

} // namespace

QString PanelTimeToGoText(const TSessionInfo &session)
{
    return IntegerPartText(session.TimeToGoText);
}

ScoreboardSessionValues SessionPanelValues(const TSessionInfo &session, bool oval)
{
    ScoreboardSessionValues values;
    values.session = session.SessionStatus;
    // The flag out now; FlagStatus keeps only the last green or yellow.
    values.flag = session.TrackStatus.isEmpty() ? QChar(u'U') : session.TrackStatus.at(0);
    values.pictureFile = pictureFileOf(values.flag);

    const double green = session.GreenSeconds;
    const double yellow = session.YellowSeconds;
    // Time since the flag came out, less one second: elapsed 130 and flag start 100 give 29. It is
    // added to the stored total of the flag now showing, so a green total of 200 shows as 229.
    const double running = session.ElapsedSeconds - session.FlagStartSeconds - 1;
    const bool underGreen = values.flag == u'G';
    const bool underYellow = values.flag == u'Y';
    if (session.RunType == u"R") {
        values.greenTime =
            QString::number(session.GreenLaps) + u'/' + shortTime(underGreen ? green + running : green);
        values.yellowTime = QString::number(session.YellowLaps) + u'/' +
                            (underYellow ? runningYellowTime(yellow + running) : shortTime(yellow));
    } else if (!(session.RunType == u"Q" && oval)) {
        // Qualifying on an oval skips this and leaves both texts empty; the panel clears the two
        // captions in the same case.
        values.greenTime = shortTime(underGreen ? green + running : green);
        values.yellowTime = shortTime(underYellow ? yellow + running : yellow);
    }
    values.sessionTime = shortTime(session.ElapsedSeconds);
    const QString timeToGo = PanelTimeToGoText(session);
    values.timeToGo = timeToGo;
    // A race whose length no heartbeat has given (nor a row kept) shows its laps as unknown, not as over.
    const bool lengthKnown = session.RunType != u"R" || session.TotalLaps >= 1;
    if (session.RunType == u"R") {
        // A time to go of "0" means the race is counted in laps alone. Otherwise 12 laps and a
        // time of "5:00" give "12/5:00", and a lap count outside 1 to 89999 leaves the time by
        // itself. The panel's caption tests the same limits, so change both together.
        if (timeToGo == u"0")
            values.timeToGo = lengthKnown ? QString::number(session.LapsToGo) : UnknownLapsText;
        else if (session.LapsToGo > 0 && session.LapsToGo < 90000)
            values.timeToGo = QString::number(session.LapsToGo) + u'/' + timeToGo;
    }
    values.totalLaps = lengthKnown ? QString::number(session.TotalLaps) : UnknownLapsText;
    values.yellowPeriods = QString::number(session.NumYellows);
    values.timeOfDay = session.TimeOfDayText;
    return values;
}

QImage BuiltInFlagPicture(QChar flag)
{
    QImage picture(FlagSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // One pixel short each way, because a one-pixel outline drawn on a rectangle falls just
    // outside its right and bottom edges: 47 by 31 fills the 48 by 32 picture.
    const QRect cloth(0, 0, FlagSize.width() - 1, FlagSize.height() - 1);
    switch (flag.unicode()) {
    case 'G':
        painter.fillRect(cloth, QColor(0, 160, 0));
        break;
    case 'Y':
        painter.fillRect(cloth, QColor(255, 220, 0));
        break;
    case 'R':
        painter.fillRect(cloth, QColor(220, 0, 0));
        break;
    case 'W':
        painter.fillRect(cloth, Qt::white);
        break;
    case 'K':
    case 'C': {
        constexpr int square = 8;
        // Squares of 8 give 6 across and 4 down. The sum of the offsets alternates the colours:
        // (0, 0) is white, (8, 0) black and (8, 8) white again.
        for (int y = 0; y < FlagSize.height(); y += square)
            for (int x = 0; x < FlagSize.width(); x += square)
                painter.fillRect(x, y, square, square, ((x + y) / square) % 2 ? Qt::black : Qt::white);
        break;
    }
    default:
        painter.fillRect(cloth, QColor(192, 192, 192));
        break;
    }
    painter.setPen(Qt::black);
    painter.drawRect(cloth);
    return picture;
}
