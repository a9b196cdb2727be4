// "Save Layout" and "Load Layout": the monitors' lines and the window's bounds in the settings file's
// [TimeLineAudit] section, the grid columns in a file of their own.
#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "ui/grid/DataGridExport.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/FormLayout.h"
#include "windows/race/TfrmTimeLineAudit.h"

#include <QLabel>

namespace {

// Stores the layout as a monitor count, one numbered label per monitor and the window's bounds,
// and rebuilds the monitors from them. Loading goes through AddMonitor and bind, so AddMonitor's
// refusal to add beside an unbound monitor also limits what can be restored.
const QString LayoutSection = QStringLiteral("TimeLineAudit");

} // namespace

void TfrmTimeLineAudit::SaveLayout()
{
    // The first monitor's columns stand for all; without monitors the earlier columns file is left
    // as it is.
    if (!m_monitors.isEmpty()) {
        QString error;
        if (!SaveDataGridColumns(m_monitors.first().Grid->columns(), columnsFile(), &error))
            LogFile().writeError(key() + QStringLiteral(".SaveLayout"), error);
    }
    if (SettingsFileBase.isEmpty())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    // Erased first, or labels of a former layout with more monitors would remain.
    settings.eraseSection(LayoutSection);
    WriteBounds(settings, LayoutSection, isDocked() ? floatingRect() : geometry());
    settings.writeInteger(LayoutSection, QStringLiteral("Monitors"), m_monitors.size());
    for (qsizetype n = 0; n < m_monitors.size(); ++n)
        settings.writeString(LayoutSection, QStringLiteral("Line_") + QString::number(n),
                             m_monitors[n].binding.TimeLine);
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".SaveLayout"), settings.errorString());
}

void TfrmTimeLineAudit::LoadLayout()
{
    if (SettingsFileBase.isEmpty())
        return;
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    const int count = settings.readInteger(LayoutSection, QStringLiteral("Monitors"), 1);
    for (int n = 0; n < count; ++n) {
        if (m_monitors.size() < n + 1)
            AddMonitor();
        // AddMonitor may add nothing: with "Tn" saved as Line_0, the second round finds that
        // monitor unbound, the list stays at one and the loop ends.
        if (m_monitors.size() < n + 1)
            break;
        // Taken after AddMonitor, because appending can move the list's elements and leave an
        // earlier reference dangling.
        Monitor &monitor = m_monitors[n];
        const QString label = settings.readString(LayoutSection, QStringLiteral("Line_") + QString::number(n),
                                                  monitor.binding.TimeLine);
        if (label.isEmpty() || label == QLatin1String(TimelineMonitor::Unbound)) {
            monitor.binding.TimeLine = label;
            monitor.TitleLabel->setText(label);
            continue;
        }
        bind(monitor, label);
    }
    if (settings.sectionExists(LayoutSection)) {
        const QRect bounds = ReadBounds(settings, LayoutSection, isDocked() ? floatingRect() : geometry());
        // Empty bounds are ignored. A docked window only remembers the rectangle for when it
        // floats.
        if (bounds.width() > 0 && bounds.height() > 0) {
            setFloatingRect(bounds);
            if (!isDocked())
                setGeometry(bounds);
        }
    }
    applyStayOnTop();
    refreshPass();
}

void TfrmTimeLineAudit::loadOwnSettings(const IniFile &, const QString &)
{
    LoadLayout();
}
