/*
 * Saves and restores the card's settings, dividing them between the section passed in and the
 * shared one. Options has no keys of its own here: loadOwnSettings fills it from the menu checks,
 * so these must be restored before it runs. LoadSettings ends with default columns, and a kept
 * column set comes back through loadLayout.
 */
#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/MenuChecks.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QMenu>

namespace {

// Place and font of every card.
const QString SharedSection = QStringLiteral("F6");

} // namespace

QString TfrmTimeCard::columnFile()
{
    return SettingsFileBase + QStringLiteral(".dbg");
}

void TfrmTimeCard::SaveSettings(IniFile &settings, const QString &section) const
{
    settings.writeBool(section, QStringLiteral("Docked"), isDocked());
    if (isDocked()) {
        settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(dockSite()));
    } else {
        // The floating card saved last decides the place for all, while a docked card leaves these
        // keys untouched.
        settings.writeInteger(SharedSection, QStringLiteral("Left"), floatingRect().x());
        settings.writeInteger(SharedSection, QStringLiteral("Top"), floatingRect().y());
        settings.writeInteger(SharedSection, QStringLiteral("Width"), floatingRect().width());
        settings.writeInteger(SharedSection, QStringLiteral("Height"), floatingRect().height());
    }
    saveOwnSettings(settings, section);
    SaveMenuChecks(popup(), settings, section);
    // A docked card is stored as visible even when isVisible is false.
    settings.writeBool(section, QStringLiteral("Visible"), isVisible() || isDocked());

    // Only the program settings file has a column file beside it; a template keeps none.
    const DataGridColumns &columns = dataView()->columns();
    // The column limit keeps a grid without a real column set from overwriting the kept one: 2
    // columns return here, 3 are written.
    if (SettingsFileBase.isEmpty() || settings.fileName() != SettingsFileBase + QStringLiteral(".ini") ||
        columns.size() <= 2)
        return;
    QString error;
    if (!SaveDataGridColumns(columns, columnFile(), &error))
        LogFile().writeError(key() + QStringLiteral(".SaveSettings"),
                             columnFile() + QStringLiteral(": ") + error);
}

void TfrmTimeCard::LoadSettings(const IniFile &settings, const QString &section)
{
    // A default first, so that the card has a usable size when the shared section holds no place.
    setFloatingRect(QRect(0, 0, 640, 480));
    loadFloatingRect(settings, SharedSection);
    LapWindow::LoadSettings(settings, section);
    // Comes last, since the widths depend on the menu checks and the font.
    ResetColumns();
}

void TfrmTimeCard::loadOwnSettings(const IniFile &settings, const QString &)
{
    Options.liveUpdate = checked(QStringLiteral("mnuLiveUpdate"));
    Options.showSpeed = checked(QStringLiteral("mnuShowSpeed"));
    Options.excludeTowLaps = checked(QStringLiteral("mnuExcludeTowLaps"));
    Options.includeInvalid = checked(QStringLiteral("mnuIncludeInvalid"));
    Options.showAll = checked(QStringLiteral("mnuShowAll"));
    Options.includeSessionSummary = checked(QStringLiteral("mnuIncludeSessionSummary"));
    LapWindow::loadOwnSettings(settings, SharedSection);
    // The present colour is the fallback, so a missing key changes nothing.
    m_fontColor = settings.readInteger(SharedSection, QStringLiteral("FontColor"), m_fontColor);
}

void TfrmTimeCard::saveOwnSettings(IniFile &settings, const QString &) const
{
    LapWindow::saveOwnSettings(settings, SharedSection);
    settings.writeInteger(SharedSection, QStringLiteral("FontColor"), m_fontColor);
}

void TfrmTimeCard::saveLayout()
{
    saveToMainSettings();
}

void TfrmTimeCard::loadLayout()
{
    // Without a readable file the present columns stay, and the count below then judges those: 5
    // are reset, 6 are kept.
    if (const std::optional<DataGridColumns> columns = ReadDataGridColumns(columnFile()))
        dataView()->setColumns(*columns);
    if (dataView()->columns().size() < 6)
        ResetColumns();
}
