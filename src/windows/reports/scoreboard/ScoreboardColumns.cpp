/*
 * Chooses and sizes the columns of a board. InitStoredColumns lays the stored titles and widths
 * over the defaults and writes them to the grid. For Auto Display Mode, AutoDisplayTitles only
 * returns a list: it starts from the current titles, prefers the file found by SessionFieldsFile
 * and falls back on BuiltInScoreboardTitles when fewer than three titles result.
 * AutoSizeScoreboardColumns works from the cell texts, so it has to run after the grid is filled.
 */
#include "windows/reports/scoreboard/ScoreboardColumns.h"

#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// A broken settings file cannot ask for more columns than this.
constexpr int MostStoredColumns = 1000;
// Upper limit on the titles taken from a session's fields file.
constexpr int FieldsFileColumns = 50;

} // namespace

QStringList DefaultScoreboardTitles(bool deltaPercentage)
{
    return {QStringLiteral("CK"),       QStringLiteral("P"),
            QStringLiteral("Nr"),       QStringLiteral("Name"),
            QStringLiteral("FastTime"), deltaPercentage ? QStringLiteral("Delta %") : QStringLiteral("Gap"),
            QStringLiteral("FL"),       QStringLiteral("Laps"),
            QStringLiteral("LapTime"),  QStringLiteral("± FLT"),
            QStringLiteral("PTS"),      QStringLiteral("PTime"),
            QStringLiteral("± PT"),     QStringLiteral("ElapsedTime"),
            QStringLiteral("Diff"),     QStringLiteral("Gap2Us"),
            QStringLiteral("Pits"),     QStringLiteral("LSP"),
            QStringLiteral("Status"),   QStringLiteral("BestSpeed"),
            QStringLiteral("LastSpeed")};
}

void InitStoredColumns(GridModel &grid, const IniFile &settings, const QString &section, int trackSections,
                       bool deltaPercentage)
{
    // Four sections give 18 columns and eight give 30. Beyond the 21 default titles the rest are
    // empty and vanish unless the settings name them; the 19 of a plain track end at "Status",
    // leaving out the two speeds.
    const int defaultCount = trackSections > 1 ? 3 * trackSections + 6 : 19;
    const QStringList defaults = DefaultScoreboardTitles(deltaPercentage);
    QStringList titles;
    QList<int> widths;
    for (int i = 0; i < defaultCount; ++i) {
        titles << (i < defaults.size() ? defaults[i] : QString());
        // Taken before the grid is resized below, so that the present widths serve as defaults.
        widths << (i < grid.columnCount() ? grid.columnWidth(i) : grid.defaultColumnWidth());
    }
    const QString read = settings.sectionExists(section) ? section : QStringLiteral("SessionResults");
    int count = settings.readInteger(read, QStringLiteral("ColCount"), defaultCount);
    // A count of 0 is accepted and leaves the grid without columns; a negative or excessive one is
    // replaced by the default.
    if (count < 0 || count > MostStoredColumns)
        count = defaultCount;
    QStringList keptTitles;
    QList<int> keptWidths;
    for (int i = 0; i < count; ++i) {
        QString title = settings.readString(read, QStringLiteral("ColumnTitle_%1").arg(i),
                                            i < titles.size() ? titles[i] : QString());
        if (title.trimmed().isEmpty())
            continue;
        if (title == u"TOD")
            title = QStringLiteral("ElapsedTime");
        keptTitles << title;
        // The key uses the stored index i, not the place the column ends up in. If title 3 is
        // blank, stored column 4 becomes grid column 3 and still reads "ColumnWidth_4".
        keptWidths << settings.readInteger(read, QStringLiteral("ColumnWidth_%1").arg(i),
                                           i < widths.size() ? widths[i] : grid.defaultColumnWidth());
    }
    GridUpdate update(grid);
    grid.setColumnCount(int(keptTitles.size()));
    // Keeps at least the title row and one data row.
    grid.setRowCount(std::max(grid.rowCount(), 2));
    for (int i = 0; i < keptTitles.size(); ++i) {
        grid.setTitle(i, keptTitles[i]);
        grid.setColumnWidth(i, keptWidths[i]);
    }
}

QString SessionFieldsFile(const QString &sessionCode, const QString &dataFolder)
{
    QString code = sessionCode;
    const auto fileOf = [&](const QString &prefix) -> QString {
        // The folder and the prefix are simply joined, so dataFolder must end with a separator.
        return dataFolder + prefix + QStringLiteral(".fields");
    };
    // For "VQ01" this tries "VQ01", "VQ0", "VQ" and "V". The loop also stops at the empty code
    // without testing it, which is why the return checks for the file once more.
    while (!code.isEmpty() && !QFileInfo::exists(fileOf(code)))
        code.chop(1);
    return QFileInfo::exists(fileOf(code)) ? fileOf(code) : QString();
}

QStringList BuiltInScoreboardTitles(const AutoDisplaySession &session)
{
    const auto list = [](std::initializer_list<const char *> codes) {
        QStringList titles;
        for (const char *code : codes)
            titles << QString::fromUtf8(code);
        return titles;
    };
    // The tests run from special to general: this road-course qualifying case, then any race, then
    // oval qualifying, then other oval sessions. Road qualifying of another series ends up in the
    // last list, together with practice.
    const bool qualifying = session.runType == u"Q";
    if (qualifying && session.series == u"Brambo" && !session.oval) {
        const bool byPosition = session.sessionCode == u"VQ01" || session.sessionCode == u"VQ02";
        return QStringList{byPosition ? QStringLiteral("P") : QStringLiteral("QRank")} +
               list({"Nr", "Name", "FastTime", "LapTime", "Tire", "Laps"});
    }
    if (session.runType == u"R") {
        QStringList titles = list({"P", "Nr", "Name", "Laps", "Diff", "Gap"});
        titles << (session.oval ? QStringLiteral("LastSpeed") : QStringLiteral("LapTime"));
        titles << list({"Pits", "LSP", "P2P"});
        if (!session.oval)
            titles << QStringLiteral("Tire");
        titles << QStringLiteral("Status");
        return titles;
    }
    if (qualifying && session.oval) {
        QStringList titles = list({"QRank", "Nr", "Name", "QTotal", "Diff SPD", "QLaps", "QWU"});
        // Shows at least two lap columns: a count of 0 gives "QL1" and "QL2", a count of 4 gives
        // "QL1" to "QL4".
        for (int lap = 1; lap <= std::max(session.qualifyingLaps, 2); ++lap)
            titles << QStringLiteral("QL%1").arg(lap);
        titles << QStringLiteral("QStatus");
        return titles;
    }
    if (session.oval)
        return list({"P", "Nr", "Name", "BestSpeed", "FL", "Diff SPD", "Gap SPD", "Laps", "LastSpeed",
                     "BestTime", "LapTime", "Status"});
    return list({"P", "Nr", "Name", "FastTime", "FL", "Diff", "Gap", "Laps", "LapTime", "BestSpeed",
                 "LastSpeed", "Status"});
}

QStringList AutoDisplayTitles(const AutoDisplaySession &session, const QString &dataFolder,
                              const QStringList &currentTitles, bool qualifyingLayout)
{
    QStringList titles = currentTitles;
    // Cut or padded to exactly five, so this layout passes the three-title check below unless a
    // fields file replaces it.
    if (qualifyingLayout) {
        titles = titles.mid(0, 5);
        while (titles.size() < 5)
            titles << QString();
    }
    const QString file = SessionFieldsFile(session.sessionCode, dataFolder);
    if (!file.isEmpty()) {
        // A file that cannot be read leaves the titles as they are. One that is read replaces them
        // completely, even when its first line is blank and the list ends up empty.
        if (const std::optional<QStringList> read = ReadFieldsFile(file, {64 * 1024, FieldsFileColumns})) {
            titles.clear();
            for (const QString &title : *read) {
                if (title.trimmed().isEmpty())
                    break;
                titles << title;
            }
        }
    }
    // Catches a file with too few titles as well as a board that had too few to begin with and
    // found no file.
    if (titles.size() < 3)
        titles = BuiltInScoreboardTitles(session);
    return titles;
}

void AutoSizeScoreboardColumns(GridModel &grid, const TextMetrics &metrics, GridModel *second,
                               const TextMetrics *secondMetrics)
{
    GridUpdate update(grid);
    // Must come before the loop, which reads and sizes the same column indexes in the second grid.
    if (second)
        second->setColumnCount(grid.columnCount());
    for (int column = 0; column < grid.columnCount(); ++column) {
        int width = grid.title(column) == u"P" ? metrics.width(QStringLiteral("X XX")) + 10 : 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            width = std::max(width, metrics.width(grid.cell(column, row)) + 10);
        if (second)
            for (int row = 0; row < second->rowCount(); ++row)
                width = std::max(
                    width, (secondMetrics ? *secondMetrics : metrics).width(second->cell(column, row)) + 10);
        grid.setColumnWidth(column, width);
        if (second)
            second->setColumnWidth(column, width);
    }
}
