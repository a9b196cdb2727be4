// The window's section of the settings file, the title row file a moved row asks for, and "Save Layout".
#include "common/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "ui/widgets/MenuChecks.h"
#include "ui/widgets/StringGridView.h"
#include "windows/race/TfrmRunningOrder.h"

// Writes the column layout alone, without the other settings of the window. The file is filled in
// memory and reaches the disk with flush(); a failure there goes to the log and the user sees no
// dialog.
void TfrmRunningOrder::saveLayout()
{
    const auto file = Dialogs::current().saveFile({QStringLiteral("Save Layout"),
                                                   QStringLiteral("Configuration Files|*.ini|All Files|*.*"),
                                                   {},
                                                   {},
                                                   QStringLiteral(".ini")});
    if (!file)
        return;
    IniFile layout(*file, IniFile::Mode::InMemory);
    SaveGridColumns(gridView(), layout);
    if (!layout.flush())
        LogFile().writeError(key() + QStringLiteral(".SaveLayout"), layout.errorString());
}

void TfrmRunningOrder::loadOwnSettings(const IniFile &settings, const QString &section)
{
    // The base class goes first, because the dock checks below are taken from the place it gave
    // the window.
    ReportFrame::loadOwnSettings(settings, section);
    m_gridOptions.gapThreshold = settings.readInteger(section, QStringLiteral("GapThreshold"), 0);
    m_gridOptions.cautionGapThreshold =
        settings.readInteger(section, QStringLiteral("CautionGapThreshold"), 0);
    PassAroundColor = settings.readInteger(section, QStringLiteral("PassAroundColor"), clRed);
    // A missing entry keeps the precision the window already has, whereas missing thresholds
    // become 0, which disables them.
    m_gridOptions.displayPrecision =
        settings.readInteger(section, QStringLiteral("DisplayPrecision"), m_gridOptions.displayPrecision);
    LoadGridColumns(gridView(), settings);
    // The dock items follow the place the load gave the window.
    setChecked("mnuDocktoMain", dockSite() == DockSite::MainEdge);
    setChecked("mnuDocktoResults", dockSite() == DockSite::ResultsEdge);
    // The loaded check states take effect here; a checked "mnuBlendLine" starts the blend list.
    optionsFromChecks();
    showHighlightGap();
    UpdateTitles();
}

// Writes the same entries that loadOwnSettings reads, so a new setting has to be added to both.
void TfrmRunningOrder::saveOwnSettings(IniFile &settings, const QString &section) const
{
    ReportFrame::saveOwnSettings(settings, section);
    settings.writeInteger(section, QStringLiteral("GapThreshold"), m_gridOptions.gapThreshold);
    settings.writeInteger(section, QStringLiteral("CautionGapThreshold"), m_gridOptions.cautionGapThreshold);
    settings.writeInteger(section, QStringLiteral("PassAroundColor"), PassAroundColor);
    settings.writeInteger(section, QStringLiteral("DisplayPrecision"), m_gridOptions.displayPrecision);
    SaveGridColumns(gridView(), settings);
    QString error;
    // The title file is written only when m_titleRowTaken is set; otherwise the test stops before
    // the call and the file stays untouched. A failed write is logged and does not undo the
    // settings written above.
    if (m_titleRowTaken &&
        !WriteFieldsFile(RunningOrderTitleRowFile(DataFolder), gridView()->grid().titles(), &error))
        LogFile().writeError(QStringLiteral("RunningOrder.ini"), error);
}
