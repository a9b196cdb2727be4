#pragma once

#include "common/Colors.h"

#include <QString>

// The colour commands the configuration editor's colour labels call: the colour dialog starts from the
// setting; a confirmed choice is stored, a cancelled one keeps the old colour. Nothing is saved or redrawn
// here: the grids take the colour at their next repaint.
bool ChooseSettingColor(const QString &title, TColor &setting);

void SetPersonalBestColor();
void SetLappedCarColor();
void SetTeamCarColor();
void SetFlashColor();
