#pragma once

#include <QChar>
#include <QString>

// The letters of the equipment code that the entry, qualifying and overall results messages carry: chassis,
// aero, engine and tyre makers by position. A letter outside a list gives the letter itself as text.

QString EquipmentMaker(QChar letter); // C Chevy, D Dallara, H Honda, L Lotus
QString EngineMaker(QChar letter);    // as EquipmentMaker, but D is no engine maker and stays "D"
QString TyreSupplier(QChar letter);   // B Bridgestone, C Cooper Tire, F Firestone
bool IsEngineLetter(QChar letter);    // C, H or L
