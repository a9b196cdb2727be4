/*
 * Turns the single letters of an equipment code into maker names, and hands back a letter it does
 * not know as text, so callers get no failure value.
 */
#include "feed/EquipmentCode.h"

QString EquipmentMaker(QChar letter)
{
    switch (letter.unicode()) {
    case 'C':
        return QStringLiteral("Chevy");
    case 'D':
        return QStringLiteral("Dallara");
    case 'H':
        return QStringLiteral("Honda");
    case 'L':
        return QStringLiteral("Lotus");
    }
    return letter;
}

QString EngineMaker(QChar letter)
{
    // D is caught first, because EquipmentMaker would return the chassis maker Dallara.
    return letter == u'D' ? QString(letter) : EquipmentMaker(letter);
}

QString TyreSupplier(QChar letter)
{
    switch (letter.unicode()) {
    case 'B':
        return QStringLiteral("Bridgestone");
    case 'C':
        return QStringLiteral("Cooper Tire");
    case 'F':
        return QStringLiteral("Firestone");
    }
    return letter;
}

bool IsEngineLetter(QChar letter)
{
    // These are the letters for which EngineMaker gives a name.
    return letter == u'C' || letter == u'H' || letter == u'L';
}
