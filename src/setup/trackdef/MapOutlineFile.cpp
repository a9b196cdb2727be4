/*
 * Turns a chosen file into the path of an outline and reads the two point lists that belong to it.
 * ResolveMapFileName reduces a folder, pit-lane file, archive or definition to one path;
 * ReadMapOutline then runs readPoints on the outline and on the pit lane and pads both lists.
 * Failures travel as message text in the results, and the lists are handed over only after both
 * reads succeeded.
 */
#include "setup/trackdef/MapOutlineFile.h"

#include "common/Tokens.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// Tells readPoint whether the value and flag columns count; for a pit lane they are ignored.
enum class Columns { Outline, PitLane };

// Points read before a bad line stay in the list, so a caller must look at the error fields before
// using it.
struct PointsRead
{
    QList<TTrackArray> points;
    int errorLine = 0;       // the point (counted from 1) that could not be read; 0: none
    QString problem;         // why, when the line alone does not say
    bool unreadable = false; // the file could not be opened or read
};

bool takeNumber(QString &source, double &value)
{
    bool ok = false;
    value = GetNextToken(QStringLiteral(","), source).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && std::abs(value) <= MaxMapCoordinate;
}

bool readPoint(const QString &line, Columns columns, TTrackArray &point)
{
    QString source = line;
    GetNextToken(QStringLiteral(","), source); // the first column names the point; nothing reads it
    if (!takeNumber(source, point.LapDistance) || !takeNumber(source, point.X) ||
        !takeNumber(source, point.Y))
        return false;
    // A line may end after y; Value and Flag then stay as a new TTrackArray has them.
    if (columns == Columns::PitLane || source.isEmpty())
        return true;
    if (!takeNumber(source, point.Value))
        return false;
    if (!source.isEmpty())
        point.Flag = GetNextToken(QStringLiteral(","), source) == u"T";
    return true;
}

PointsRead readPoints(const QString &path, Columns columns)
{
    PointsRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.unreadable = true;
        read.problem = file.errorString();
        return read;
    }
    // Tested before readAll, so an oversized file is not pulled into memory.
    if (file.size() > MaxMapFileBytes) {
        read.problem = QStringLiteral("larger than %1 MB").arg(MaxMapFileBytes >> 20);
        return read;
    }
    const QByteArray bytes = file.readAll();
    read.points.reserve(5000);
    for (qsizetype start = 0; start < bytes.size();) {
        // The last line may lack its newline: it then ends with the data, and `start` moves past
        // the end and stops the loop.
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // Latin-1 gives each byte a character, so decoding cannot fail; dropping the carriage
        // return accepts Windows line ends.
        const QString line = QString::fromLatin1(bytes.mid(start, end - start)).remove(u'\r');
        start = end + 1;
        if (line.trimmed().isEmpty())
            continue;
        // Counts points, not lines of the file: after one good line and two blank ones, a bad
        // fourth line is reported as 2.
        const int number = int(read.points.size()) + 1;
        if (number > MaxMapPoints) {
            read.errorLine = number;
            read.problem = QStringLiteral("more than %1 points").arg(MaxMapPoints);
            return read;
        }
        TTrackArray point;
        if (!readPoint(line, columns, point)) {
            read.errorLine = number;
            return read;
        }
        read.points.append(point);
    }
    return read;
}

// Pads to 3k + 1 points: the appended points keep the last lap distance and go back to the first point.
void padPoints(QList<TTrackArray> &points)
{
    // `last` is the highest index, so the count is 3k + 1 exactly when it divides by 3. Eleven
    // points give 10, remainder 1, and two more make 13.
    const qsizetype last = points.size() - 1;
    if (last < 1 || last % 3 == 0)
        return;
    TTrackArray closing;
    closing.LapDistance = points.last().LapDistance;
    closing.X = points.first().X;
    closing.Y = points.first().Y;
    for (qsizetype n = 3 - last % 3; n > 0; --n)
        points.append(closing);
}

QString readError(const QString &stem, const QString &path, const PointsRead &read)
{
    QString text = stem + path;
    if (read.errorLine > 0)
        text += QStringLiteral(" on line ") + QString::number(read.errorLine);
    return read.problem.isEmpty() ? text : text + QStringLiteral(": ") + read.problem;
}

QString withoutExtension(const QString &path)
{
    // Looks for the dot in the file name alone, so one in a folder name is not taken for an
    // extension: "maps.old/oval" comes back unchanged.
    const int dot = QFileInfo(path).fileName().lastIndexOf(u'.');
    return dot < 0 ? path : path.left(path.size() - (QFileInfo(path).fileName().size() - dot));
}

// Removes the first "_Pit" of the file's name (not of its folders): a pit-lane file stands for its map.
QString withoutPit(const QString &path)
{
    const qsizetype nameStart = path.size() - QFileInfo(path).fileName().size();
    const qsizetype pit = path.indexOf(QStringLiteral("_Pit"), nameStart);
    return pit < 0 ? path : QString(path).remove(pit, 4);
}

bool isMapArchiveEntry(const QString &entryName)
{
    if (entryName.contains(u'/') || entryName.contains(u'\\'))
        return false;
    for (const char *suffix : {".csv", ".ini", ".png", ".jpg"}) {
        if (entryName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ResolvedMapFile unpackArchive(const QString &archive, const QString &mapsFolder)
{
    ResolvedMapFile resolved;
    const ZipArchive::Extraction extraction =
        ZipArchive::extract(archive, mapsFolder, &isMapArchiveEntry, MaxMapArchiveBytes);
    if (!extraction.ok) {
        resolved.error = QStringLiteral("The map archive was not unpacked: ") + extraction.error;
        return resolved;
    }
    // The first .csv in the order of extraction wins; it may be a pit-lane file, which the caller
    // turns into its outline's name.
    for (const QString &file : extraction.files) {
        if (file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
            resolved.fileName = QDir(mapsFolder).filePath(QFileInfo(file).fileName());
            return resolved;
        }
    }
    resolved.error = QStringLiteral("No mapfile in archive. Please select another file.");
    return resolved;
}

} // namespace

QString PitLaneFileName(const QString &outlineFileName)
{
    return withoutExtension(outlineFileName) + QStringLiteral("_Pit.csv");
}

ResolvedMapFile ResolveMapFileName(const QString &fileName, const QString &mapsFolder)
{
    QString name = fileName;
    // Both paths are cleaned so that a trailing slash does not hide that they are the same folder.
    if (name.isEmpty() || QDir::cleanPath(name) == QDir::cleanPath(mapsFolder))
        name = QDir(mapsFolder).filePath(QStringLiteral("map.csv"));
    // Done before the existence test, so a pit-lane file whose outline is gone counts as missing.
    name = withoutPit(name);
    ResolvedMapFile resolved;
    if (!QFileInfo::exists(name)) {
        resolved.missing = true;
        return resolved;
    }
    if (name.endsWith(QLatin1String(".zip"))) {
        resolved = unpackArchive(name, mapsFolder);
        if (!resolved.error.isEmpty())
            return resolved;
        name = resolved.fileName;
    } else if (name.endsWith(QLatin1String(".ini"))) {
        const QString outline = withoutExtension(name) + QStringLiteral(".csv");
        if (QFileInfo::exists(outline))
            name = outline;
    }
    // Needed a second time because the name may have come out of an archive since the first.
    resolved.fileName = withoutPit(name);
    return resolved;
}

MapOutline ReadMapOutline(const QString &path)
{
    MapOutline map;
    const PointsRead outline = readPoints(path, Columns::Outline);
    if (outline.unreadable) {
        map.error =
            QStringLiteral("Error loading track map! ") + path + QStringLiteral(": ") + outline.problem;
        return map;
    }
    if (outline.errorLine > 0 || !outline.problem.isEmpty()) {
        map.error = readError(QStringLiteral("error in trackmap:"), path, outline);
        return map;
    }
    if (outline.points.isEmpty()) {
        map.error = QStringLiteral("The map file ") + path + QStringLiteral(" holds no points.");
        return map;
    }

    const QString pitFile = PitLaneFileName(path);
    // Without a pit-lane file the outline is read again with the pit columns, which gives a pit
    // lane of the same points, less their values and flags.
    PointsRead pit = readPoints(QFileInfo::exists(pitFile) ? pitFile : path, Columns::PitLane);
    if (pit.points.isEmpty() && pit.errorLine == 0 && pit.problem.isEmpty()) {
        pit.errorLine = 1;
        pit.problem = QStringLiteral("no points");
    }
    // The pit lane's errors name the outline: it is the map the user chose.
    if (pit.unreadable || pit.errorLine > 0 || !pit.problem.isEmpty()) {
        map.error = readError(QStringLiteral("error in Pitmap:"), path, pit);
        return map;
    }
    map.outline = outline.points;
    map.pit = pit.points;
    padPoints(map.outline);
    padPoints(map.pit);
    return map;
}
