/*
 * Copies a car's entry data into cells, as text, points or a logo. Most writers hand over one
 * field, some trimmed; tyre texts shrink to fit narrow columns. The two logo writers share one
 * lookup and fall back to text, but treat an unreadable picture differently.
 */
#include "mainwindow/results/EntrantColumns.h"

#include "mainwindow/results/LogoPictures.h"
#include "mainwindow/results/ResultsPassLookups.h"
#include "session/CompetitorInfo.h"

namespace {

// Narrow columns show the first letter only.
CellOut letterWhenNarrow(const QString &value, const WriterArgs &args)
{
    // At 49 pixels "Soft" becomes "S"; at 50 it is written whole.
    return TextCell(!value.isEmpty() && args.columnWidth < 50 ? value.left(1) : value);
}

// Inside a refresh pass the pass's shelf remembers the names' logos.
LogoPicture logoOf(const WriterArgs &args, const QString &name)
{
    return args.lookups ? args.lookups->logo(name) : LoadLogoPicture(name);
}

} // namespace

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
    const LogoPicture logo = logoOf(args, args.car.Engine);
    if (!logo.exists)
        return TextCell(args.car.Engine.trimmed());
    // The file is there but gave no picture: the flag asks for the cell to be left as it is.
    if (logo.image.isNull())
        return CellOut{{}, {}, true};
    return {{}, logo.image};
}

CellOut WriteMakeLogo(const WriterArgs &args)
{
    const LogoPicture logo = logoOf(args, args.car.CarDescription);
    // Testing the image alone covers both a missing file and an unreadable one.
    if (logo.image.isNull())
        return TextCell(args.car.CarDescription.trimmed());
    return {{}, logo.image};
}
