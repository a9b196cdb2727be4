#include "mainwindow/results/EntrantColumns.h"

#include "common/DataFolder.h"
#include "session/CompetitorInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

// Narrow columns show the first letter only.
CellOut letterWhenNarrow(const QString &value, const WriterArgs &args)
{
    return TextCell(!value.isEmpty() && args.columnWidth < 50 ? value.left(1) : value);
}

// A name from the feed may only name a file inside the images folder.
bool safeFileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0)) && !name.contains(QStringLiteral(".."));
}

struct CachedLogo
{
    QDateTime modified;
    QImage image;
};

} // namespace

LogoPicture LoadLogoPicture(const QString &name)
{
    if (!safeFileName(name))
        return {};
    const QString path = QDir(DataFolder + QStringLiteral("images")).filePath(name + QStringLiteral(".png"));
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    static QMutex mutex;
    static QHash<QString, CachedLogo> cache;
    const QMutexLocker lock(&mutex);
    CachedLogo &entry = cache[path];
    if (entry.modified != file.lastModified() || entry.modified.isNull()) {
        entry.modified = file.lastModified();
        entry.image = QImage(path, "PNG");
    }
    return {entry.image, true};
}

CellOut WriteTireType(const WriterArgs &args)
{
    return letterWhenNarrow(args.car.TireType, args);
}

CellOut WriteTireSupplier(const WriterArgs &args)
{
    return letterWhenNarrow(args.car.Tires, args);
}

CellOut WriteChassis(const WriterArgs &args)
{
    return TextCell(args.car.Chassis);
}

CellOut WriteAero(const WriterArgs &args)
{
    return TextCell(args.car.Aero);
}

CellOut WriteTeamName(const WriterArgs &args)
{
    return TextCell(args.car.TeamName.trimmed());
}

CellOut WriteSponsor(const WriterArgs &args)
{
    return TextCell(args.car.Sponsor.trimmed());
}

CellOut WriteEntrantPoints(const WriterArgs &args)
{
    return NumberCell(args.car.EntrantPoints);
}

CellOut WriteChassisPoints(const WriterArgs &args)
{
    return NumberCell(args.car.ChassisPoints);
}

CellOut WriteEnginePoints(const WriterArgs &args)
{
    return NumberCell(args.car.EnginePoints);
}

CellOut WriteEngineLogo(const WriterArgs &args)
{
    const LogoPicture logo = LoadLogoPicture(args.car.Engine);
    if (!logo.exists)
        return TextCell(args.car.Engine.trimmed());
    if (logo.image.isNull())
        return CellOut{{}, {}, true};
    return {{}, logo.image};
}

CellOut WriteMakeLogo(const WriterArgs &args)
{
    const LogoPicture logo = LoadLogoPicture(args.car.CarDescription);
    if (logo.image.isNull())
        return TextCell(args.car.CarDescription.trimmed());
    return {{}, logo.image};
}
