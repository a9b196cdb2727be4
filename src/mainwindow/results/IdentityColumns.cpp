/*
 * Turns one car's record into the text or number of a results cell: selection, ranks, car number,
 * names and points. The writers share no state and only read their WriterArgs. Both rank writers
 * put the mark from positionMark in front of the number, while the best-position writer works out
 * its own. Driver names go through trimmedName unless the Driver field is used whole.
 */
#include "mainwindow/results/IdentityColumns.h"

#include "session/Classes.h"
#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"

#include <algorithm>

namespace {

// The mark of a position change, shown only from the car's latest crossing until one more lap time has
// passed on the session clock.
QString positionMark(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const double ticksPerSecond = 1000.0 * std::max(args.session.TicksPerMs, 1);
    const double crossed = double(car.ElapsedTime) / ticksPerSecond;
    const double now = args.session.ElapsedSeconds;
    // With 10 ticks per ms, a crossing at 600000 ticks and a lap of 200000 open the window from 60
    // to 80 seconds. A zero lap time gives an empty window, so no mark appears.
    const bool inWindow =
        car.ElapsedTime >= 0 && now > crossed && now < double(car.ElapsedTime + car.LapTime) / ticksPerSecond;
    if (!inWindow)
        return {};
    if (car.Rank < car.PrevRank)
        return QStringLiteral("*");
    // A previous rank of 0 must be ruled out first, or it would count as a lost position for every
    // ranked car.
    if (car.PrevRank > 0 && car.PrevRank < car.Rank)
        return QStringLiteral("-");
    return {};
}

// Leading and trailing blanks and control characters removed.
QString trimmedName(const QString &name)
{
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name[first].unicode() <= u' ')
        ++first;
    while (last > first && name[last - 1].unicode() <= u' ')
        --last;
    return name.mid(first, last - first);
}

} // namespace

CellOut WriteSelected(const WriterArgs &args)
{
    return TextCell(args.car.Selected ? QStringLiteral("X") : QString());
}

CellOut WritePosition(const WriterArgs &args)
{
    return TextCell(positionMark(args) + QString::number(args.car.Rank));
}

CellOut WritePrevPosition(const WriterArgs &args)
{
    return TextCell(positionMark(args) + QString::number(args.car.PrevRank));
}

CellOut WriteBestPosition(const WriterArgs &args)
{
    const QString mark = args.car.BestPosition == args.car.Rank ? QStringLiteral("*") : QString();
    return TextCell(mark + QString::number(args.car.BestPosition));
}

CellOut WriteCarNumber(const WriterArgs &args)
{
    const QString &flag = args.session.FlagStatus;
    const QString &status = args.car.TrackStatus;
    // Both strings are tested for emptiness before their first letter is read. Session flag "K"
    // with car status "C" turns number 12 into "C12"; a car whose own status is neither C nor K
    // keeps its plain number.
    const bool caution = !flag.isEmpty() && !status.isEmpty() && QStringLiteral("CKU").contains(flag[0]) &&
                         (status[0] == u'C' || status[0] == u'K');
    return TextCell(caution ? status[0] + args.car.Number : args.car.Number);
}

CellOut WriteDriverName(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    // A slash in the last name selects the whole Driver text even when short names are wanted.
    if (!car.Driver.isEmpty() && (args.options.fullName || car.LastName.contains(u'/')))
        return TextCell(car.Driver);
    if (car.FirstName.isEmpty())
        return TextCell(trimmedName(car.LastName));
    if (car.LastName.isEmpty())
        return TextCell(trimmedName(car.FirstName));
    // The short form is the initial without a full stop, as in "A Berg".
    const QString first = args.options.fullName ? car.FirstName : car.FirstName.left(1);
    return TextCell(trimmedName(first + u' ' + car.LastName));
}

CellOut WriteClassName(const WriterArgs &args)
{
    return TextCell(args.car.Class.isEmpty() ? ClassNameOf(args.car.ClassNr) : args.car.Class);
}

CellOut WritePoints(const WriterArgs &args)
{
    return NumberCell(args.car.Points);
}
