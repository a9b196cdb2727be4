/*
 * Builds the titles of the live sections grid, switches them between time and speed form, and sets
 * the column widths. A layout pass first settles the titles in SetupLiveSectionsColumns and then
 * the widths in SizeLiveSectionsColumns, which ends by removing the section columns and appending
 * fresh ones through ResetSectionColumns. Both steps recognise a column by its title, so the
 * titles must be final before the widths are worked out. Nothing that changes is kept between
 * calls: the result depends on the grid as it stands, the sender and the inputs.
 */
#include "mainwindow/livesections/LiveSectionsLayout.h"

#include "mainwindow/livesections/LiveSectionCellStyle.h"
#include "mainwindow/livesections/LiveSectionsOptions.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "session/TrackLookups.h"
#include "session/TrackRecords.h"

#include <algorithm>

namespace {

// A "T" anywhere in the section's type makes it a speed section. A title that names no section
// gives a negative index and so counts as not speed.
bool isSpeedSection(const TTrackData &track, const QString &title)
{
    const int section = FindSection(track, title);
    return section >= 0 && track.SectionList[section].Type.contains(u'T');
}

bool isTelemetryTitle(const QString &title)
{
    static const QStringList titles{QStringLiteral("RPM"),   QStringLiteral("Speed"),    QStringLiteral("Gear"),
                                    QStringLiteral("Throttle"), QStringLiteral("Brake"), QStringLiteral("MaxSpeed"),
                                    QStringLiteral("MaxRPM")};
    return titles.contains(title);
}

// Titles whose columns never switch between time and speed.
bool keepsForm(const QString &title, bool withTelemetry)
{
    static const QStringList fixed{QStringLiteral("P"),   QStringLiteral("P+"),    QStringLiteral("Nr"),
                                   QStringLiteral("Name"), QStringLiteral("FL"),   QStringLiteral("Lap"),
                                   QStringLiteral("Gap"), QStringLiteral("± FLT"), QStringLiteral("± P1"),
                                   QStringLiteral("± P6")};
    static const QStringList telemetry{QStringLiteral("Speed"), QStringLiteral("Pace"),  QStringLiteral("STOPTIME"),
                                       QStringLiteral("Gear"),  QStringLiteral("Throttle"), QStringLiteral("MaxSpeed"),
                                       QStringLiteral("MaxRPM"), QStringLiteral("RPM"),  QStringLiteral("Brake")};
    return fixed.contains(title) || (withTelemetry && telemetry.contains(title));
}

// Works on titles already in speed form too, so a repeated layout pass changes nothing. "LapSpeed"
// first goes back to "Time*" and returns as "LapSpeed", "Time" gains its star and also ends as
// "LapSpeed", "S1" becomes "S1*", and "S1*" stays as it is.
QString toSpeedForm(QString title)
{
    if (title == u"LapSpeed")
        title = QStringLiteral("Time*");
    else if (title == u"FastSpeed")
        title = QStringLiteral("FastTime*");
    if (!title.contains(u'*'))
        title += u'*';
    if (title == u"Time*")
        return QStringLiteral("LapSpeed");
    if (title == u"FastTime*")
        return QStringLiteral("FastSpeed");
    return title;
}

// The way back from toSpeedForm: the two named speed titles have their own time titles, and other
// titles lose their first star. A title without a star comes back unchanged.
QString toTimeForm(QString title)
{
    if (title == u"LapSpeed")
        return QStringLiteral("Time");
    if (title == u"FastSpeed")
        return QStringLiteral("FastTime");
    const qsizetype star = title.indexOf(u'*');
    if (star >= 0)
        title.remove(star, 1);
    return title;
}

// A section's column is shown when one of the groups its kind belongs to is switched on; its delta column
// is hidden when one of them is switched off. The S, T and L groups count only for kinds without "P".
struct SectionGroups
{
    bool on = false;
    bool off = false;
};

// A type may hold several letters, so both flags can be set at once. With type "SI", track
// sections on and intermediates off, `on` and `off` are both true: the value column is shown and
// the delta column hidden. A type with none of the letters leaves both false, which hides the
// value and lets the delta show.
SectionGroups sectionGroups(const QString &type, const LiveSectionsOptions &options)
{
    const bool pit = type.contains(u'P');
    const std::pair<bool, bool> groups[] = {
        {type.contains(u'S') && !pit, options.trackSections},
        {type.contains(u'T') && !pit, options.speedSections},
        {type.contains(u'L') && !pit, options.logicalSections},
        {pit, options.pitSections},
        {type.contains(u'I'), options.intermediates},
        {type.contains(u'C'), options.customSections},
    };
    SectionGroups result;
    for (const auto &[member, switchedOn] : groups) {
        result.on = result.on || (member && switchedOn);
        result.off = result.off || (member && !switchedOn);
    }
    return result;
}

// A track section's value or delta column: the title without its first "*" and then its leading "D" names a
// section ("Lap" stays a column of its own).
bool isSectionColumn(const TTrackData &track, QString title)
{
    if (const qsizetype star = title.indexOf(u'*'); star >= 0)
        title.remove(star, 1);
    // The "D" goes after the star, so "DS1" and "S1*" both come down to "S1". One leading "D" is
    // taken off, whatever the section is called.
    if (title.startsWith(u'D'))
        title.remove(0, 1);
    return title != u"Lap" && FindSection(track, title) >= 0;
}

} // namespace

LiveLayoutSender LiveLayoutSenderOfItem(QStringView itemName)
{
    if (itemName == u"mnuResetLiveSectionColumns")
        return LiveLayoutSender::ResetColumns;
    if (itemName == u"mnuTelemetry")
        return LiveLayoutSender::TelemetryFields;
    if (itemName == u"mnuBasicFieldsOnly")
        return LiveLayoutSender::BasicFieldsOnly;
    return LiveLayoutSender::Other;
}

QStringList LiveSectionsFixedTitles()
{
    return {QStringLiteral("P"),        QStringLiteral("Nr"),     QStringLiteral("Name"),  QStringLiteral("Time"),
            QStringLiteral("RPM"),      QStringLiteral("Speed"),  QStringLiteral("Gear"),  QStringLiteral("Throttle"),
            QStringLiteral("Brake"),    QStringLiteral("MaxSpeed"), QStringLiteral("MaxRPM"), QStringLiteral("Proj."),
            QStringLiteral("P+"),       QStringLiteral("± FLT"),  QStringLiteral("Gap"),   QStringLiteral("FL"),
            QStringLiteral("FastTime"), QStringLiteral("Lap"),    QStringLiteral("± P1")};
}

QStringList LiveSectionsHeaderTitles(const TTrackData &track, const LiveSectionsOptions &options,
                                     const QString &liveRunType)
{
    // The order here is the column order of a rebuilt grid. Section columns put between "QTotal+"
    // and "Rolling" do not stay there once the sizing step has run, because ResetSectionColumns
    // appends them again at the end.
    QStringList titles = LiveSectionsFixedTitles();
    if (options.qualifyingOval || (track.Oval && liveRunType == u"Q"))
        titles << QStringLiteral("QTotal+");
    for (const TSectionData &section : track.SectionList)
        titles << section.Name << u'D' + section.Name;
    titles << QStringLiteral("Rolling");
    return titles;
}

void SetupLiveSectionsColumns(GridModel &grid, LiveLayoutSender sender, const LiveLayoutInputs &inputs)
{
    const TTrackData &track = inputs.track;
    const LiveSectionsOptions &options = inputs.options;
    GridUpdate update(grid);
    // Only these two senders replace the header. For the others the titles stay where the user
    // moved them and just change form below.
    if (sender == LiveLayoutSender::Program || sender == LiveLayoutSender::ResetColumns)
        grid.setTitles(LiveSectionsHeaderTitles(track, options, inputs.liveRunType));
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString title = grid.title(column);
        if (keepsForm(title, true) || isSpeedSection(track, title))
            continue;
        if (options.showAsSpeed) {
            // A title starting with "D" that is not itself a section is taken for a delta column,
            // which has no speed form. A section whose own name starts with "D" is found by the
            // lookup and is still converted.
            if (FindSection(track, title) < 0 && title.startsWith(u'D'))
                continue;
            grid.setTitle(column, toSpeedForm(title));
        } else {
            grid.setTitle(column, toTimeForm(title));
        }
    }
}

void SizeLiveSectionsColumns(GridModel &grid, LiveLayoutSender sender, const LiveLayoutInputs &inputs)
{
    const TextMetrics &metrics = inputs.metrics;
    const LiveSectionsOptions &options = inputs.options;
    const int timeWidth = LiveSectionTimeColumnWidth(metrics, options.digits);
    const bool basic = options.basicFieldsOnly;
    {
        GridUpdate update(grid);
        grid.setDefaultRowHeight(metrics.height(QStringLiteral("X0g")));
        // The column index advances at the end of the body and not in the loop header, because
        // removing a column moves the next one into the same index. The loop also stops when a
        // single column is left.
        for (int column = 0; column <= grid.columnCount() - 1 && grid.columnCount() > 1;) {
            const QString title = grid.title(column);
            // The base width for a reset, wide enough for a time and for the title. It comes first
            // so that the rules below can replace it for particular columns.
            if (sender == LiveLayoutSender::ResetColumns)
                grid.setColumnWidth(column, std::max(timeWidth, metrics.width(title) + 5));
            if (title.isEmpty()) {
                grid.removeColumn(column);
                continue;
            }
            // Each rule in turn: a later one may set the width again ("Lap" is also "LAP" in capitals).
            const QString upper = title.toUpper();
            // Telemetry columns are hidden when the option is off, and in basic mode all but "RPM"
            // and "Speed" are. Showing them sets a width just for the three senders that can bring
            // them back; for the program and other commands the present width is kept, so a width
            // the user dragged survives.
            if (isTelemetryTitle(title)) {
                if (!options.telemetryFields || (basic && title != u"RPM" && title != u"Speed"))
                    grid.setColumnWidth(column, 0);
                else if (sender == LiveLayoutSender::TelemetryFields || sender == LiveLayoutSender::ResetColumns
                         || sender == LiveLayoutSender::BasicFieldsOnly)
                    grid.setColumnWidth(column, metrics.width(QStringLiteral("XXXXX")) + 10);
            }
            // Compares in capitals, so it also zeroes "Lap". The "FL"/"Lap" rule further down then
            // gives "Lap" its width again unless basic mode is on, which is why that rule must
            // come later.
            if (upper == u"STOPTIME" || upper == u"LAP")
                grid.setColumnWidth(column, 0);
            if (title == u"Pace")
                grid.setColumnWidth(column, metrics.width(QStringLiteral("000.000")) + 10);
            if (title == u"FL" || title == u"Lap")
                grid.setColumnWidth(column, basic ? 0 : metrics.width(QStringLiteral("000")) + 10);
            if (QStringList{QStringLiteral("LapSpeed"), QStringLiteral("Time"), QStringLiteral("FastTime"),
                            QStringLiteral("FastSpeed"), QStringLiteral("QTotal+")}
                    .contains(title)) {
                // Basic mode hides the lap time columns. Their width comes back when the sender is
                // the basic fields item itself, that is, when it has just been switched off; other
                // senders leave the width alone.
                if (basic)
                    grid.setColumnWidth(column, 0);
                else if (sender == LiveLayoutSender::BasicFieldsOnly)
                    grid.setColumnWidth(column, timeWidth);
            }
            ++column;
        }
        // Sets the width of the first column with the title and skips titles the grid does not
        // hold, so a template without one of these columns is no problem.
        const auto widthOf = [&grid](const char16_t *title, int width) {
            const int column = grid.findTitle(QString::fromUtf16(title));
            if (column >= 0)
                grid.setColumnWidth(column, width);
        };
        widthOf(u"P", metrics.width(QStringLiteral("00")) + 10);
        // The projected rank column gets a width in a race run and is hidden in other run types.
        widthOf(u"P+", inputs.liveRunType == u"R" ? metrics.width(QStringLiteral("00")) + 10 : 0);
        widthOf(u"Nr", metrics.width(QStringLiteral("00X")) + 5);
        widthOf(u"Name", metrics.width(QString(20, u'X')) + 5);
    }
    // Runs after the block above has closed its GridUpdate, since ResetSectionColumns opens one of
    // its own. Being last, it also replaces the widths the loop gave to section columns.
    ResetSectionColumns(grid, inputs);
}

void ResetSectionColumns(GridModel &grid, const LiveLayoutInputs &inputs)
{
    const TTrackData &track = inputs.track;
    const LiveSectionsOptions &options = inputs.options;
    const int timeWidth = LiveSectionTimeColumnWidth(inputs.metrics, options.digits);
    GridUpdate update(grid);
    // Section columns are taken out wherever they stand, and the index stays put after a removal
    // so that the column moving in is tested too.
    for (int column = 0; column < grid.columnCount() && grid.columnCount() > 1;) {
        if (isSectionColumn(track, grid.title(column)))
            grid.removeColumn(column);
        else
            ++column;
    }
    for (const TSectionData &section : track.SectionList) {
        const SectionGroups groups = sectionGroups(section.Type, options);
        const QString upper = section.Name.toUpper();
        // The "STOP" and "LAP" test applies to the value column alone. The two columns also read
        // opposite flags: the value needs a group that is on, the delta needs no group that is
        // off.
        const bool valueShown = !options.onlyDeltas && upper != u"STOP" && upper != u"LAP" && groups.on;
        const bool deltaShown = !options.hideDeltas && !groups.off;
        const int value = grid.columnCount();
        // Both columns are added even when hidden, with width 0. LiveSectionsFitTrack counts on
        // the full pair for each section, and the row writer can find either by title.
        grid.setColumnCount(value + 2);
        grid.setTitle(value, options.showAsSpeed ? section.Name + u'*' : section.Name);
        grid.setColumnWidth(value, valueShown ? timeWidth + 5 : 0);
        grid.setTitle(value + 1, u'D' + section.Name);
        grid.setColumnWidth(value + 1, deltaShown ? timeWidth + 5 : 0);
    }
}

// Compares two sorted lists, so a missing, doubled or foreign section column makes them differ.
// Stars are removed from the held titles first, which lets a grid in speed form fit as well. A
// track without sections gives false.
bool LiveSectionsFitTrack(const GridModel &grid, const TTrackData &track)
{
    QStringList wanted;
    for (const TSectionData &section : track.SectionList)
        wanted << section.Name << u'D' + section.Name;
    QStringList held;
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString title = grid.title(column);
        if (isSectionColumn(track, title))
            held << QString(title).remove(u'*');
    }
    // Columns the user moved still fit: which there are counts, not where.
    wanted.sort();
    held.sort();
    return !wanted.isEmpty() && held == wanted;
}

void ResetLiveSectionColumns(GridModel &grid, const LiveLayoutInputs &inputs)
{
    GridUpdate update(grid);
    grid.setColumnCount(12);
    // Titles first, then widths: the sizing picks its rules by title and would otherwise work on
    // the old ones.
    SetupLiveSectionsColumns(grid, LiveLayoutSender::ResetColumns, inputs);
    SizeLiveSectionsColumns(grid, LiveLayoutSender::ResetColumns, inputs);
}

bool ShowColumnAsSpeed(GridModel &grid, int column, const TTrackData &track)
{
    if (column < 0 || column >= grid.columnCount())
        return false;
    const QString title = grid.title(column);
    if (keepsForm(title, false) || isSpeedSection(track, title)
        || (FindSection(track, title) < 0 && title.startsWith(u'D')))
        return false;
    // The present title decides the direction, so two calls bring the column back: "S1" becomes
    // "S1*" and then "S1", "Time" becomes "LapSpeed" and then "Time".
    grid.setTitle(column, title.contains(u'*') || title == u"LapSpeed" || title == u"FastSpeed" ? toTimeForm(title)
                                                                                                 : toSpeedForm(title));
    return true;
}

// Each column flips from its own state, so a grid with mixed forms stays mixed, with the forms
// exchanged.
void ToggleAllSpeedTime(GridModel &grid, const TTrackData &track)
{
    GridUpdate update(grid);
    for (int column = 0; column < grid.columnCount(); ++column)
        ShowColumnAsSpeed(grid, column, track);
}
