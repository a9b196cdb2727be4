/*
 * Translates a mouse click in the results grid into a command without carrying it out.
 * ResultsClickCommand checks the colour clicks first and then the Shift clicks, which let
 * ToggleFollowedCar build the new followed-cars list. CarNumberOfCell supplies the bare number, so
 * marks in the cell never enter that list through a click.
 */
#include "mainwindow/results/ResultsClicks.h"

namespace {

int titleIndex(const QStringList &titles, const QString &title)
{
    for (int column = 0; column < titles.size(); ++column) {
        if (titles[column].compare(title, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

} // namespace

QString CarNumberOfCell(const QString &cell)
{
    QString number = cell;
    for (const QChar mark : {u'K', u'C'}) {
        const qsizetype at = number.indexOf(mark);
        if (at >= 0)
            number.remove(at, 1);
    }
    return number.trimmed();
}

QString ToggleFollowedCar(const QString &followedCars, const QString &car, bool append)
{
    if (car.isEmpty())
        return followedCars;
    if (followedCars.isEmpty())
        return car;
    // With "12,5", toggling 5 gives "12"; toggling 7 gives "7,12,5", or "12,5,7" when appending.
    QStringList cars = followedCars.split(u',', Qt::SkipEmptyParts);
    if (cars.removeOne(car))
        return cars.join(u',');
    if (append)
        cars.append(car);
    else
        cars.prepend(car);
    return cars.join(u',');
}

GridClickCommand ResultsClickCommand(const GridClick &click, const QStringList &titles, const QString &cell,
                                     const QString &numberCell, const QString &followedCars)
{
    if (click.button != Qt::LeftButton || click.column < 0 || click.row < 0 || click.column >= titles.size())
        return {};
    const bool ctrl = click.modifiers.testFlag(Qt::ControlModifier);
    const bool shift = click.modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = click.modifiers.testFlag(Qt::AltModifier);
    // titleIndex may return -1, which cannot match because negative columns were rejected above.
    // The title row is accepted here, unlike for car colours.
    if (ctrl && click.column == titleIndex(titles, QStringLiteral("CLASS")))
        return {GridClickCommand::ClassColor, cell};
    if (ctrl && click.row > 0 && titles[click.column] == QLatin1String("Nr"))
        return {GridClickCommand::CarColors, CarNumberOfCell(numberCell)};
    if (click.row <= 0 || !shift)
        return {};
    // Ctrl with Shift empties the list, except in the columns whose Ctrl commands were handled
    // above.
    if (ctrl)
        return {GridClickCommand::SetFollowedCars, QString()};
    return {GridClickCommand::SetFollowedCars, ToggleFollowedCar(followedCars, CarNumberOfCell(numberCell), alt)};
}
