/*
 * Carries layout settings between ini files and the main window: it turns menu item names into
 * file names and run types, and copies grid columns both ways. Saving writes a title key and a
 * width key for each column, and the two Load functions count the width keys first, so widths
 * alone decide how many columns a file holds. They then rename old titles and set the grid's
 * column count, while ReadLiveSectionsLayoutColumns leaves that count as it is. No state is kept
 * between calls apart from constants, so the result depends on the grids, ini files and paths
 * passed in.
 */
#include "mainwindow/LayoutTemplate.h"

#include "platform/IniFile.h"
#include "ui/grid/GridModel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString Results = QStringLiteral("SessionResults");
const QString LiveSections = QStringLiteral("LiveSections");

QString titleKey(int column)
{
    return QStringLiteral("ColumnTitle_%1").arg(column);
}

QString widthKey(int column)
{
    return QStringLiteral("ColumnWidth_%1").arg(column);
}

int savedColumnCount(const IniFile &layout, const QString &section)
{
    // Stops at the first missing width: with ColumnWidth_0, _1 and _3 present the count is 2, and
    // column 3 is not read.
    int count = 0;
    while (layout.valueExists(section, widthKey(count)))
        ++count;
    return count;
}

void writeColumns(const GridModel &grid, IniFile &layout, const QString &section)
{
    // Without the erase, a grid that shrank from 8 to 6 columns would leave ColumnWidth_6 and
    // ColumnWidth_7 behind, and the next load would count 8 again.
    layout.eraseSection(section);
    for (int column = 0; column < grid.columnCount(); ++column) {
        layout.writeString(section, titleKey(column), grid.title(column));
        layout.writeInteger(section, widthKey(column), grid.columnWidth(column));
    }
}

} // namespace

const QStringList &LayoutTemplateItems()
{
    static const QStringList items{
        QStringLiteral("mnuRaceOval"), QStringLiteral("mnuPracticeOval"), QStringLiteral("mnuQualifyingOval"),
        QStringLiteral("mnuRaceRoad"), QStringLiteral("mnuPracticeRoad"), QStringLiteral("mnuQualifyingRoad"),
    };
    return items;
}

QString LayoutTemplateFile(const QString &mainSettingsFile, const QString &item)
{
    QString base = mainSettingsFile;
    // "Main.INI" with "mnuRaceRoad" becomes "Main_RaceRoad.ini"; a path without the extension
    // simply gets the suffix appended.
    if (base.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        base.chop(4);
    const QString name = item.startsWith(QLatin1String("mnu")) ? item.mid(3) : item;
    return base + u'_' + name + QStringLiteral(".ini");
}

QString ActiveLayoutFile(const QString &mainSettingsFile, const QString &checkedItem)
{
    return LayoutTemplateItems().contains(checkedItem) ? LayoutTemplateFile(mainSettingsFile, checkedItem)
                                                       : mainSettingsFile;
}

QString LayoutItemRunType(const QString &item)
{
    // Unknown names must leave here, because the last return takes whatever is neither practice
    // nor qualifying as a race.
    if (!LayoutTemplateItems().contains(item))
        return {};
    if (item.startsWith(QLatin1String("mnuPractice")))
        return QStringLiteral("P");
    if (item.startsWith(QLatin1String("mnuQualifying")))
        return QStringLiteral("Q");
    return QStringLiteral("R");
}

QString AutoLayoutItem(const QString &runType, bool oval)
{
    // The name is put together from parts, so the spellings must stay equal to those in
    // LayoutTemplateItems: "P" with oval set gives "mnuPracticeOval". The comparison is
    // case-sensitive, so "p" gives an empty result.
    QString kind;
    if (runType == QLatin1String("P"))
        kind = QStringLiteral("Practice");
    else if (runType == QLatin1String("Q"))
        kind = QStringLiteral("Qualifying");
    else if (runType == QLatin1String("R"))
        kind = QStringLiteral("Race");
    else
        return {};
    return QStringLiteral("mnu") + kind + (oval ? QStringLiteral("Oval") : QStringLiteral("Road"));
}

bool LoadTemplateResultsColumns(GridModel &grid, const IniFile &layout)
{
    const int saved = savedColumnCount(layout, Results);
    GridUpdate update(grid);
    grid.ensureRow(0);
    // n walks the file's columns and taken the grid's. Saved titles "Pos", "" and "LastTime" end
    // up as column 0 "Pos" and column 1 "LapTime", the latter with the width saved under number 2.
    int taken = 0;
    for (int n = 0; n < saved; ++n) {
        // The defaults come from the grid's column n. Earlier rounds wrote only to columns below
        // n, so these are still the values from before the load. Past the grid's end the default
        // title is empty, and the column is skipped unless the file names it.
        const QString current = n < grid.columnCount() ? grid.title(n) : QString();
        const int currentWidth = n < grid.columnCount() ? grid.columnWidth(n) : grid.defaultColumnWidth();
        QString title = layout.readString(Results, titleKey(n), current);
        if (title.isEmpty())
            continue;
        const int width = layout.readInteger(Results, widthKey(n), currentWidth);
        if (title == QLatin1String("LastTime"))
            title = QStringLiteral("LapTime");
        if (taken >= grid.columnCount())
            grid.setColumnCount(taken + 1);
        grid.setTitle(taken, title);
        grid.setColumnWidth(taken, width);
        ++taken;
    }
    // No title, width or column count has been changed at this point, so the caller can still
    // apply its defaults to the grid.
    if (taken == 0)
        return false;
    // Also cuts off columns from the previous layout: 3 taken in a grid of 9 leaves 5, of which
    // columns 3 and 4 were not written by the loop.
    grid.setColumnCount(std::max(taken, 5));
    return true;
}

void LoadTemplateLiveSectionsColumns(GridModel &grid, const IniFile &layout)
{
    const int saved = savedColumnCount(layout, LiveSections);
    GridUpdate update(grid);
    grid.ensureRow(0);
    // Growing comes before the loop so that each n is a real column; shrinking waits until the
    // end.
    if (saved > grid.columnCount())
        grid.setColumnCount(saved);
    for (int n = 0; n < saved; ++n) {
        grid.setColumnWidth(n, layout.readInteger(LiveSections, widthKey(n), grid.columnWidth(n)));
        QString title = layout.readString(LiveSections, titleKey(n), grid.title(n));
        if (title == QLatin1String("Laps"))
            title = QStringLiteral("Lap");
        grid.setTitle(n, title);
    }
    // A file without saved widths skips the loop and leaves 13 columns; 15 saved columns in a grid
    // of 20 leave 15.
    grid.setColumnCount(std::max(saved, 13));
}

void ReadLiveSectionsLayoutColumns(GridModel &grid, const IniFile &layout)
{
    GridUpdate update(grid);
    grid.ensureRow(0);
    // The grid's own count bounds the loop: missing keys keep the present title and width, and
    // further saved columns are ignored. Titles are taken as written, without the "Laps"
    // replacement.
    for (int n = 0; n < grid.columnCount(); ++n) {
        grid.setColumnWidth(n, layout.readInteger(LiveSections, widthKey(n), grid.columnWidth(n)));
        grid.setTitle(n, layout.readString(LiveSections, titleKey(n), grid.title(n)));
    }
}

void SaveTemplateColumns(const GridModel &results, const GridModel &liveSections, IniFile &layout)
{
    writeColumns(results, layout, Results);
    SaveLiveSectionsColumns(liveSections, layout);
}

void SaveLiveSectionsColumns(const GridModel &liveSections, IniFile &settings)
{
    writeColumns(liveSections, settings, LiveSections);
}

int TemplateWindowCount(const IniFile &layout, const QString &section, const QString &key)
{
    // A missing key counts as 0, a negative value becomes 0, and 400 becomes 50.
    return std::clamp(layout.readInteger(section, key, 0), 0, MaxTemplateWindows);
}

bool TemplateClockWanted(const IniFile &layout, const QString &section)
{
    static const QRegularExpression stageKey(QStringLiteral("^(Stages|Stage_\\d+_(Time|Color))$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QStringList keys = layout.keys(section);
    // One key outside the stage pattern is enough. "Stages" with "Stage_1_Time" gives false, and
    // so does a section without keys, since any_of is false for an empty list.
    return std::any_of(keys.begin(), keys.end(),
                       [](const QString &key) { return !stageKey.match(key).hasMatch(); });
}

int TemplateMapWidth(const IniFile &layout, int currentWidth, int minimumWidth)
{
    // Without the key the current width is used, but it is still raised to the minimum: 120 with a
    // minimum of 200 gives 200.
    return std::max(layout.readInteger(QStringLiteral("Layout"), QStringLiteral("MapWidth"), currentWidth),
                    minimumWidth);
}

MapLocation TemplateMapLocation(const IniFile &layout, const IniFile &registry, const MapLocation &held,
                                const QString &programMaps)
{
    const QString trackMap = QStringLiteral("TrackMap");
    // Templates written elsewhere may hold Windows paths: the name is what follows either separator.
    const auto fileNamePart = [](const QString &path) {
        // lastIndexOf gives -1 for a missing separator, so a bare name starts at 0 and is kept
        // whole. For "C:\Maps\a.map" the larger index is 7 and the rest is "a.map".
        return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    };
    MapLocation location;
    location.folder = layout.readString(trackMap, QStringLiteral("Path"), held.folder);
    // The folder has to be settled before the file, because the file name may be joined to it
    // below.
    if (!QFileInfo(location.folder).isDir())
        location.folder =
            registry.readString(QStringLiteral("Application"), QStringLiteral("MapPath"), programMaps);
    location.file = held.file;
    if (location.file.isEmpty())
        location.file = layout.readString(trackMap, QStringLiteral("filename"));
    if (!QFileInfo::exists(location.file)) {
        const QString name = fileNamePart(layout.readString(trackMap, QStringLiteral("filename"), held.file));
        // The joined path is not checked again, so the caller can get a file that does not exist.
        // An empty name stays empty instead of turning into the path of the folder.
        location.file = name.isEmpty() ? QString() : QDir(location.folder).filePath(name);
    }
    return location;
}

PointsTable ReadPointsTable(const IniFile &points)
{
    const QString section = QStringLiteral("Points");
    PointsTable table;
    // The entry at index 0 makes the list index equal to the finishing position, so P1 is at index
    // 1.
    table.positionPoints.append(0);
    // Reading ends at the first gap: P1, P2 and P4 give a list of 3 entries, and P4 is not read.
    // The highest valid index is the last position read.
    for (int position = 1; points.valueExists(section, QStringLiteral("P%1").arg(position)); ++position)
        table.positionPoints.append(points.readInteger(section, QStringLiteral("P%1").arg(position)));
    table.lapLedPoints = points.readInteger(section, QStringLiteral("LapLed"));
    table.mostLedPoints = points.readInteger(section, QStringLiteral("MostLed"));
    return table;
}
