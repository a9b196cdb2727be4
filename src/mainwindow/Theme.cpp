/*
 * Supplies the light and dark colours and switches the running application between them.
 * ApplyTheme sets the style and then the palette from ThemePalette, while ThemeColorsFor returns
 * plain values that the caller has to apply.
 */
#include "mainwindow/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

ThemeColors ThemeColorsFor(bool dark)
{
    // The values fill the struct by position: window, shaded row, title, brightening percentage.
    // 6908265 is 0x696969, a grey with three equal bytes, so byte order does not matter.
    if (dark)
        return {clBlack, 6908265, clBlack, 50};
    return {clWhite, 12632256, 8421504, 0};
}

QPalette ThemePalette(bool dark)
{
    if (!dark) {
        // Qt derives the remaining roles from this button colour; window and base are then
        // overridden with white.
        QPalette palette(QColor(240, 240, 240));
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Base, Qt::white);
        return palette;
    }
    const QColor text(230, 230, 230);
    const QColor disabled(128, 128, 128);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    palette.setColor(QPalette::ToolTipBase, QColor(45, 45, 45));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(45, 45, 45));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(70, 70, 70));
    palette.setColor(QPalette::Midlight, QColor(55, 55, 55));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(20, 20, 20));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    // Must follow the calls above: setColor() without a group writes the disabled group too and
    // would overwrite this grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void ApplyTheme(bool dark)
{
    // The application takes ownership of the style. The palette is set afterwards because
    // switching styles can reset it.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(ThemePalette(dark));
}
