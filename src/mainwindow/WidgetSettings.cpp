/*
 * Converts a widget's font and text colour to a stored setting and puts the font back; the stored
 * colour is not applied here.
 */
#include "mainwindow/WidgetSettings.h"

#include "ui/widgets/FormLayout.h"

#include <QColor>
#include <QWidget>

TColor ColorValue(const QColor &color)
{
    return RgbColor(color.red(), color.green(), color.blue());
}

FontSetting FontSettingOf(const QWidget *widget)
{
    const QFont font = widget->font();
    return {font.family(), font.pointSize(), FontStyleBits(font),
            ColorValue(widget->palette().color(QPalette::Text))};
}

void ApplyFontSetting(QWidget *widget, const FontSetting &setting)
{
    if (setting.name.isEmpty())
        return;
    QFont font = widget->font();
    font.setFamily(setting.name);
    // A font sized in pixels reports a point size of -1, so such a setting keeps the widget's
    // current size.
    if (setting.size > 0)
        font.setPointSize(setting.size);
    SetFontStyleBits(font, setting.style);
    if (font != widget->font())
        widget->setFont(font);
}
