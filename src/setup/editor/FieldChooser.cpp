/*
 * Keeps the two lists behind a column picker, the codes in use and the catalogue codes still free,
 * and turns codes into hint texts. refresh rebuilds both lists from the grid's titles; add, remove
 * and move then change the lists alone, so the caller has to carry the same change to the grid.
 * Empty titles never enter the selected list, and EmptyColumns tells which columns have them. The
 * free functions share no state with the chooser: TopLapsCode and SectionField build codes from
 * typed text, and FieldHint looks a code up in constant tables.
 */
#include "setup/editor/FieldChooser.h"

#include "mainwindow/results/ResultFieldCodes.h"

#include <QHash>

namespace {

// Compares without letter case, so a grid title "laps" counts as the catalogue's "Laps" and that
// code is not offered a second time.
bool listed(const QStringList &list, const QString &code)
{
    return list.contains(code, Qt::CaseInsensitive);
}

// The columns described in full. Each text begins with its code: the two delta codes lose their "±".
const QHash<QString, QString> &Descriptions()
{
    // The lambda runs once, on the first call; later calls hand out the same table, so the
    // returned reference stays good until the program ends.
    static const QHash<QString, QString> texts = [] {
        const char *const rows[][2] = {
            {"CK", "CK - Check box to select competitor for other reports."},
            {"P", "P - Position"},
            {"Nr", "Nr - Car Number"},
            {"Name", "Name - Driver Name"},
            {"FL", "FL - Lap of the Fast Lap"},
            {"FastTime", "FastTime - Fast Lap Time"},
            {"BestSpeed", "BestSpeed - Fast Lap Speed"},
            {"LapTime", "LapTime - Last Lap Time"},
            {"LastTime", "LastTime - Last Lap Time"},
            {"Laps", "Laps - Laps Completed"},
            {"LastSpeed", "LastSpeed - Last Lap Speed"},
            {"Pace", "Pace - Last Lap Delta to P1"},
            {"± FLT", " FLT - Delta to Fast Lap Time"},
            {"Gap", "Gap - Gap to the car ahead"},
            {"Gap SPD", "Gap SPD - Speed Gap to the car ahead"},
            {"GapOnTrack", "GapOnTrack - Time behind the previous car on track"},
            {"GapToNext", "GapToNext - Time ahead of the next car on track"},
            {"ElapsedTime", "ElapsedTime - ElapsedTime of last S/F crossing"},
            {"PTS", "PTS - Points if race ended with current results"},
            {"PTime", "PTime - Previous Fast Lap Time"},
            {"± PT", " PT - Delta to Previous Fast Lap Time"},
            {"PIC", "PIC - Position in Class"},
            {"CLASS", "CLASS - Class Name"},
            {"STINT", "STINT - Elapsed Time of current stint"},
            {"Diff", "Diff - Gap to P1"},
            {"Diff SPD", "Diff SPD - Speed Gap to P1"},
            {"Gap2Us", "Gap2Us - Gap to team car"},
            {"Pits", "Pits - Number of Pit Stops"},
            {"LSP", "LSP - Laps Since Pit"},
            {"LapsDown", "LapsDown - Laps down to P1"},
            {"OR", "OR - Overall Rank by best lap"},
            {"BestTime", "BestTime - Best overall lap time"},
            {"Status", "Status - Car Status"},
            {"St", "St - Short Car Status"},
            {"Led", "Led - Laps Led"},
            {"MNT", "MNT - Number of Driving Moments"},
            {"P2P", "P2P - Push to Pass remaining"},
            {"Tire", "Tire - Tire Compound"},
            {"TireLaps", "TireLaps - Laps on Tires"},
            {"LPit", "LPit - Lap of Last Pit Stop"},
            {"Outing Laps", "Outing Laps - Visual display of laps since last pit"},
            {"MSP", "MSP - Minimum Stop Time remaining in Pit"},
            {"ThisPit", "ThisPit - Time of the current Pit Stop"},
            {"LastPit", "LastPit - Time of the last Pit Stop"},
            {"QWU", "QWU - Oval Qualfying Warm Up Lap Time/Speed"},
            {"QL1", "QL1 - Oval Qualfiying Lap 1 Time/Speed"},
            {"QL2", "QL2 - Oval Qualfiying Lap 2 Time/Speed"},
            {"QL3", "QL3 - Oval Qualfiying Lap 3 Time/Speed"},
            {"QL4", "QL4 - Oval Qualfiying Lap 4 Time/Speed"},
            {"QTotal", "QTotal - Oval Qualifying Total Lap Times or Average Lap Speed"},
            {"QLTime", "QLTime - Qualifying Last Lap Time"},
            {"QSpeed", "QSpeed - Qualifying Speed"},
            {"QStatus", "QStatus - Qualifying Status"},
            {"QLaps", "QLaps - Qualifying Laps"},
            {"QRank", "QRank - Qualfying Rank"},
            {"QAttempt", "QAttempt - Qualifying Attempt"},
            {"QDay", "QDay - Qualifying Day"},
            {"QTarget", "QTarget - Lap Time required to match each competitor for current qualifier"},
            {"QTotal+", "QTotal+ - Projected Qualifying Total"},
            {"Tow FL", "Tow FL - minimum Gap On Track for Fast Lap, used to guage tow factor of Fast Lap"},
            {"Tow LL", "Tow LL - Gap On Track for Last Lap, used to guage tow factor of Last Lap"},
            {"Proj.", "Proj. - Projected Lap Time/Speed"},
            {"P+", "P+ - Projected Rank based on Projected Lap Time/Speed"},
            {"NTFLap", "NTFLap - Lap of the Fast Lap without tow"},
            {"NTFTime", "NTFTime - Fast Lap Time without tow"},
            {"NTFSpeed", "NTFSpeed - Fast Lap Speed without tow"},
            {"NTR", "NTR - Rank by Fast Lap without tow"},
            {"Team", "Team - Team Name"},
            {"Engine", "Engine - Engine Make"},
            {"MaxL", "MaxL - Maximum Laps possible for competitor based on Time Remaining/Leader Laps"},
            {"L2G", "L2G - Laps to Go"},
            {"RollAvg", "RollAvg - Rolling Lap Average, average of last x number of laps"},
            {"BP", "BP - Best Position in session"},
            {"WP", "WP - Worst Position in session"},
            {"CLSDiff", "CLSDiff - Gap to class leader"},
            {"CLSGap", "CLSGap - Gap to previous car in class"},
            {"Optimal", "Optimal - Optimal Lap from best sections"},
            {"LP+", "LP+ - Live Projected Rank, including Projected Lap Times of active competitors"},
            {"TrackGap2Us", "TackGap2Us - Gap to team car on track"},
            {"BehindUs", "BehindUs - time ahead of team car on track"},
            {"AheadUs", "AheadUs - time behind of team car on track"},
            {"LTR", "LTR - Lap Time Remaining, time remaining in current lap compared to selected base lap"},
        };
        QHash<QString, QString> made;
        // fromUtf8 is needed for the "±" in two of the codes, which takes more than one byte. A
        // code entered twice would keep only its later text, as insert replaces.
        for (const auto &row : rows)
            made.insert(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
        return made;
    }();
    return texts;
}

// Codes with a short meaning of their own, and the section kinds with theirs.
const QHash<QString, QString> &Meanings()
{
    // Unlike the table above, these texts lack the code; FieldHint puts it and " - " in front, so
    // "LLR" gives "LLR - Last Lap Rank".
    static const QHash<QString, QString> texts = [] {
        const char *const rows[][2] = {
            {"LLR", "Last Lap Rank"},
            {"TSP", "Time Since Pit"},
            {"BRollLap", "Best Rolling Lap Time"},
            {"TopSpeed", "Top Speed of any speed trap in session"},
            {"LastTrap", "Top Speed of any speed trap on last lap"},
            {"Imp", "Positions improved since start of race"},
            {"Passes", "Passes on track"},
            {"LST", "Laps Since Tires"},
            {"TCL", "Tire Change Lap"},
            {"GLSP", "Green Laps Since Pit"},
            {"LSP_MAX", "Maximum Laps Since Pit"},
            {"LSP_LAST", "Previous Laps Since Pit"},
            {"%LED", "% Laps Led"},
            {"%COMP", "% Laps Completed"},
            {"ARank", "Average Rank"},
            {"± LastStop", "Change in position since last stop"},
            {"± Restart", "Total Change in position on Restarts"},
        };
        QHash<QString, QString> made;
        for (const auto &row : rows)
            made.insert(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
        return made;
    }();
    return texts;
}

// A family of codes told by how they start. The meaning carries its own " - " and a %1 that
// FieldHint fills with the rest of the code: "TOP_5" gives "TOP_5 - Average of top 5 lap".
struct Prefix
{
    const char *text;
    const char *meaning;
};

// Tested in this order: "BLD_" after "BL_" is safe, as "BLD_x" does not begin with "BL_".
const Prefix Prefixes[] = {
    {"TOP_", " - Average of top %1 lap"},
    {"BL_", " - Best Lap Sector time/speed for %1"},
    {"BLD_", " - Best Lap Sector time/speed delta to leader for %1"},
    {"BS_", " - Best Sector time/speed for %1"},
    {"BSD_", " - Best Sector time/speed delta to leader for %1"},
};

} // namespace

QList<int> FieldChooser::EmptyColumns(const QStringList &titles)
{
    // Works on a copy and shrinks it as it goes, so the indexes are right only if the caller
    // deletes in the order given. Titles "", "A", "", "B" give 0, then 1: once the first is gone,
    // the second empty one has moved from 2 to 1.
    QList<int> deleted;
    QStringList left = titles;
    // The size is tested anew each round, so two empty titles give only index 0 and one column
    // stays. After a deletion the column does not advance, as the next title has slid into its
    // place.
    for (int column = 0; column < left.size() && left.size() > 1;) {
        if (left[column].isEmpty()) {
            deleted.append(column);
            left.removeAt(column);
        } else {
            ++column;
        }
    }
    return deleted;
}

void FieldChooser::refresh(const QStringList &titles)
{
    m_selected.clear();
    for (const QString &title : titles)
        if (!title.isEmpty() && !listed(m_selected, title))
            m_selected.append(title);
    // The selected list must be complete before this one is built, as the loop below tests every
    // catalogue code against it.
    m_available.clear();
    for (const QString &code : ResultFieldCodes())
        if (!listed(m_selected, code))
            m_available.append(code);
}

void FieldChooser::add(const QString &code)
{
    m_selected.append(code);
    // A code from outside the catalogue, such as "TOP_5", is not in this list, and removeAll then
    // changes nothing.
    m_available.removeAll(code);
}

QString FieldChooser::remove(int position)
{
    // A position outside the list, such as -1, gives an empty string and changes nothing.
    if (position < 0 || position >= m_selected.size())
        return {};
    // takeAt hands the code out as it leaves the list, since makeAvailable and the caller still
    // need it.
    const QString code = m_selected.takeAt(position);
    makeAvailable(code);
    return code;
}

void FieldChooser::makeAvailable(const QString &code)
{
    const QStringList &catalogue = ResultFieldCodes();
    const int at = int(catalogue.indexOf(code));
    // A code outside the catalogue has no place in this list, and one already there would
    // otherwise show twice.
    if (at < 0 || listed(m_available, code))
        return;
    // After the nearest catalogue code before it that is still available, so the list keeps catalogue order.
    for (int before = at - 1; before >= 0; --before) {
        const int shown = int(m_available.indexOf(catalogue[before]));
        if (shown >= 0) {
            m_available.insert(shown + 1, code);
            return;
        }
    }
    // Reached when no earlier catalogue code is available, so the code belongs first. With a
    // catalogue of A, B, C and only C available, B goes in front of C; with A and C available, the
    // loop puts it at index 1 instead.
    m_available.prepend(code);
}

bool FieldChooser::move(int position, int step)
{
    // Both ends are checked before the list is touched, because QList::move needs valid indexes.
    // In a list of three, position 2 with step +1 gives 3 and returns false.
    const int to = position + step;
    if (position < 0 || position >= m_selected.size() || to < 0 || to >= m_selected.size())
        return false;
    m_selected.move(position, to);
    return true;
}

QString TopLapsCode(const QString &typed)
{
    // Only the surrounding blanks are dropped, so " 5 " gives "TOP_5", and blanks alone give an
    // empty code rather than a bare "TOP_".
    const QString count = typed.trimmed();
    return count.isEmpty() ? QString() : QStringLiteral("TOP_") + count;
}

const QStringList &SectionFieldTypes()
{
    // Keep these in step with Prefixes, where FieldHint finds their meanings. "TOP_" is not among
    // them, as it takes a count instead of a section and is built by TopLapsCode.
    static const QStringList types = {QStringLiteral("BL_"), QStringLiteral("BLD_"), QStringLiteral("BS_"),
                                      QStringLiteral("BSD_")};
    return types;
}

SectionFieldCode SectionField(const QString &type, const QString &section)
{
    // The type is tested first, so when both type and section are unusable the outcome is
    // NeedType.
    if (!SectionFieldTypes().contains(type, Qt::CaseInsensitive))
        return {SectionFieldCode::NeedType, {}};
    // "Select" stands for no choice made, so a section of exactly that name cannot be used.
    if (section == u"Select")
        return {SectionFieldCode::NeedSection, {}};
    return {SectionFieldCode::Code, type + section};
}

QString FieldHint(const QString &code)
{
    // The order of the lookups matters: full texts, prefixes, short meanings, then the FTime
    // pattern. "NTFTime" contains FTime as well and would get another text if the pattern came
    // first.
    if (const auto full = Descriptions().constFind(code); full != Descriptions().constEnd())
        return *full;
    for (const Prefix &prefix : Prefixes) {
        const QString text = QLatin1String(prefix.text);
        if (code.startsWith(text))
            return code + QString::fromUtf8(prefix.meaning).arg(code.mid(text.size()));
    }
    if (const auto meaning = Meanings().constFind(code); meaning != Meanings().constEnd())
        return code + QStringLiteral(" - ") + *meaning;
    // At least one character must stand before FTime, as that part opens the meaning: "T1FTime"
    // gives "T1FTime - T1 fastest lap time", while a bare "FTime" falls through and is its own
    // hint.
    if (code.indexOf(QStringLiteral("FTime")) >= 1)
        return code + QStringLiteral(" - ") + QString(code).remove(QStringLiteral("FTime")) +
               QStringLiteral(" fastest lap time");
    return code;
}
