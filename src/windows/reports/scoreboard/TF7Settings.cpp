// The scoreboard's own settings, in its timing window section.
#include "mainwindow/DisplaySettings.h"
#include "platform/IniFile.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/scoreboard/TF7.h"

#include <QAction>

// The columns are set up only after the settings have been read, and the refresh is requested
// last. SaveSettings passes the section through windowSection in the same way, so both use the
// same place.
void TF7::LoadSettings(const IniFile &settings, const QString &section)
{
    ReportFrame::LoadSettings(settings, windowSection(section));
    InitColumns();
    requestRefresh();
}

void TF7::SaveSettings(IniFile &settings, const QString &section) const
{
    ReportFrame::SaveSettings(settings, windowSection(section));
}

// Most reads pass the current value as the default, so a missing key changes nothing. TopRow is
// different: without a key it goes back to 0.
void TF7::loadOwnSettings(const IniFile &settings, const QString &section)
{
    if (settings.readBool(section, QStringLiteral("Maximized"), false) && !isDocked())
        showMaximized();
    QFont font = sgdResults->font();
    font.setFamily(settings.readString(section, QStringLiteral("FontName"), font.family()));
    // A font sized in pixels reports a point size of -1, and Qt rejects sizes of zero or less, so
    // only positive values are applied.
    if (const int size = settings.readInteger(section, QStringLiteral("FontSize"), font.pointSize());
        size > 0)
        font.setPointSize(size);
    m_background = TColor(settings.readInteger(section, QStringLiteral("Background"), m_background));
    m_sessionFont.setFamily(
        settings.readString(section, QStringLiteral("SessionFontName"), m_sessionFont.family()));
    if (const int size =
            settings.readInteger(section, QStringLiteral("SessionFontSize"), m_sessionFont.pointSize());
        size > 0)
        m_sessionFont.setPointSize(size);
    // A window without a section of its own takes its row spacing and top row from SessionResults.
    const QString columns = settings.sectionExists(section) ? section : QStringLiteral("SessionResults");
    RowSpace = settings.readInteger(columns, QStringLiteral("RowSpace"), RowSpace);
    TopRow = settings.readInteger(columns, QStringLiteral("TopRow"), 0);
    // Has to follow the reading of RowSpace, which goes into the row heights set here.
    applyReportFont(font);
    styleLabels();
    applyTopRow();
    applyBorders();
}

void TF7::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeBool(section, QStringLiteral("Maximized"), isMaximized());
    settings.writeString(section, QStringLiteral("FontName"), sgdResults->font().family());
    settings.writeInteger(section, QStringLiteral("FontSize"), sgdResults->font().pointSize());
    settings.writeInteger(section, QStringLiteral("Background"), m_background);
    settings.writeString(section, QStringLiteral("SessionFontName"), m_sessionFont.family());
    settings.writeInteger(section, QStringLiteral("SessionFontSize"), m_sessionFont.pointSize());
    settings.writeInteger(section, QStringLiteral("RowSpace"), RowSpace);
    settings.writeInteger(section, QStringLiteral("RowsToShade"), RowsToShade);
    // ColCount says how many numbered keys belong to the layout: 3 columns write ColumnTitle_0 to
    // ColumnTitle_2. Higher numbers already in the section are not removed here.
    settings.writeInteger(section, QStringLiteral("ColCount"), m_results.columnCount());
    for (int i = 0; i < m_results.columnCount(); ++i) {
        settings.writeString(section, QStringLiteral("ColumnTitle_%1").arg(i), m_results.title(i));
        settings.writeInteger(section, QStringLiteral("ColumnWidth_%1").arg(i), m_results.columnWidth(i));
    }
    settings.writeInteger(section, QStringLiteral("TopRow"), TopRow);
    // The action's object name is the key, so renaming an action loses its saved state.
    for (const QAction *item : classItems())
        settings.writeBool(section, item->objectName(), item->isChecked());
}
