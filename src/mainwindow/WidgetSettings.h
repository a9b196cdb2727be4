#pragma once

#include "mainwindow/DisplaySettings.h"

class QColor;
class QWidget;

// A widget's font and colour as the settings files keep them, and back.
TColor ColorValue(const QColor &color);
FontSetting FontSettingOf(const QWidget *widget);
// Gives the widget the font; a setting without a name leaves the widget as it is.
void ApplyFontSetting(QWidget *widget, const FontSetting &setting);
