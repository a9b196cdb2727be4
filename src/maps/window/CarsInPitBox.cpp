/*
 * Builds the text of the in-pit box and the path of the flag picture from the arguments alone.
 * InPitText takes the car numbers from one order and the count on track from the other. Both
 * orders hold indexes into the competitors.
 */
#include "maps/window/CarsInPitBox.h"

#include <QStringList>

namespace {

// The size is tested before front(), which needs a non-empty string. Only ASCII digits pass.
bool listedInPit(const QString &number)
{
    return !number.isEmpty() && number.size() <= 4 && number.front() >= u'0' && number.front() <= u'9';
}

} // namespace

QString InPitText(const TArrayOfScoreboard &pitOrder, const TArrayOfScoreboard &displayOrder,
                  const ArrayOfCompetitors &competitors)
{
    QStringList inPit;
    // Entry 0 is skipped in both orders, and an index outside the competitors is passed over.
    for (qsizetype i = 1; i < pitOrder.size(); ++i) {
        const qint32 index = pitOrder[i].Index;
        if (competitors.isValidIndex(index) && listedInPit(competitors[index].CarNumber))
            inPit.append(competitors[index].CarNumber);
    }
    int onTrack = 0;
    for (qsizetype i = 1; i < displayOrder.size(); ++i) {
        const qint32 index = displayOrder[i].Index;
        if (competitors.isValidIndex(index) && competitors[index].Status == u"Active" &&
            competitors[index].Class != u"Safety")
            ++onTrack;
    }
    QString text = QStringLiteral("IN PIT: ") + inPit.join(u',');
    if (onTrack >= 1)
        text += QStringLiteral(" [%1 cars on track]").arg(onTrack);
    return text;
}

QString FlagFileFor(const QString &dataFolder, const QString &trackStatus)
{
    // An empty status reads as unflagged here only: the session record keeps what the feed sent.
    const QChar letter = trackStatus.isEmpty() ? u'U' : trackStatus.front();
    const char *name = "flag_unflagged.png";
    // Only upper-case letters match; an unknown one keeps the unflagged picture.
    switch (letter.unicode()) {
    case u'C':
    case u'K':
        name = "flag_checker.png";
        break;
    case u'G':
        name = "flag_green.png";
        break;
    case u'R':
        name = "flag_red.png";
        break;
    case u'W':
        name = "flag_white.png";
        break;
    case u'Y':
        name = "flag_yellow.png";
        break;
    default:
        break;
    }
    // No separator is added, so dataFolder must end with one.
    return dataFolder + QStringLiteral("images/") + QLatin1String(name);
}
