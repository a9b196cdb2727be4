/*
 * Keeps a clock window's settings in an INI file, under a numbered section for the window itself
 * or a shared default section. Loading prefers the numbered section and falls back on the default
 * one for look, place and menu checks, then applies the borders and sets the clock type.
 * WriteSettings saves one window once it has a file name and a slot; SetDefaultClock stores the
 * current window as the template for clocks without a section. One pair of methods writes and
 * reads the look, so their key names must stay equal.
 */
#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "ui/widgets/MenuChecks.h"
#include "windows/race/TfrmCustomWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

// The clock's section of a settings file: its type, look, stages and place.

namespace {

const QString DefaultSection = QStringLiteral("Clock");

} // namespace

// Slot 3 gives "Clock_3". A missing slot would convert to 0 and give "Clock_0", which is why
// WriteSettings tests the property before it asks for the name.
QString TfrmCustomWindow::section() const
{
    return QStringLiteral("Clock_%1").arg(property("slot").toInt());
}

void TfrmCustomWindow::WriteSettings()
{
    // A window not yet in the main window's list has no number and so no section.
    if (SettingsFileBase.isEmpty() || !property("slot").isValid())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    SaveSettings(settings, section());
    if (!settings.flush())
        LogFile().writeError(section() + QStringLiteral(".WriteSettings"), settings.errorString());
}

// The place goes in as plain Top, Left, Width and Height, which loadOwnSettings takes back through
// loadFloatingRect. Stages and the relative position are left out, so a new clock does not inherit
// them.
void TfrmCustomWindow::SetDefaultClock()
{
    if (SettingsFileBase.isEmpty())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    const QRect bounds = geometry();
    settings.writeInteger(DefaultSection, QStringLiteral("Top"), bounds.y());
    settings.writeInteger(DefaultSection, QStringLiteral("Left"), bounds.x());
    settings.writeInteger(DefaultSection, QStringLiteral("Width"), bounds.width());
    settings.writeInteger(DefaultSection, QStringLiteral("Height"), bounds.height());
    writeLook(settings, DefaultSection);
    SaveMenuChecks(popup(), settings, DefaultSection);
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("Clock.SetDefaultClock"), settings.errorString());
}

void TfrmCustomWindow::writeLook(IniFile &settings, const QString &section) const
{
    settings.writeString(section, QStringLiteral("Font"), m_label->font().family());
    settings.writeInteger(section, QStringLiteral("Color"), m_state.BackColor);
    settings.writeInteger(section, QStringLiteral("FontColor"), m_state.font);
    settings.writeInteger(section, QStringLiteral("AlphaValue"), m_alpha);
    settings.writeString(section, QStringLiteral("Title"), windowTitle());
    settings.writeBool(section, QStringLiteral("HideBorder"), checked(QStringLiteral("mnuHideBorders")));
}

// A missing key leaves the font family, font colour, alpha and title as they are. The border flag
// is left to loadOwnSettings, because it must reach the menu item before applyBorders runs.
void TfrmCustomWindow::readLook(const IniFile &settings, const QString &section)
{
    QFont font = m_label->font();
    font.setFamily(settings.readString(section, QStringLiteral("Font"), font.family()));
    m_label->setFont(font);
    m_state.BackColor = settings.readInteger(section, QStringLiteral("Color"), m_state.background);
    setLabelColours(m_state.BackColor,
                    settings.readInteger(section, QStringLiteral("FontColor"), m_state.font));
    // A value from outside a byte would make the window invisible or fail: it is kept within one.
    setAlpha(std::clamp(settings.readInteger(section, QStringLiteral("AlphaValue"), m_alpha), 0, 255));
    setWindowTitle(settings.readString(section, QStringLiteral("Title"), windowTitle()));
}

void TfrmCustomWindow::loadOwnSettings(const IniFile &settings, const QString &section)
{
    // The frame also reads the section named after the class at creation; a clock's is "Clock_n".
    if (section == key())
        return;
    // Decided once, before anything is read: it selects the section for the look and the border,
    // and at the end whether a target is asked for.
    const bool own = settings.sectionExists(section);
    if (own) {
        // Without stored offsets the window's present position stands in for them.
        m_relative = QPoint(settings.readInteger(section, QStringLiteral("RelativeX"), x()),
                            settings.readInteger(section, QStringLiteral("RelativeY"), y()));
        readLook(settings, section);
        adjustBackColor();
    } else {
        loadFloatingRect(settings, DefaultSection);
        if (!isDocked() && floatingRect().isValid())
            setGeometry(floatingRect());
        readLook(settings, DefaultSection);
        // Equal text and background colours would make the time unreadable, so such a default
        // becomes black on white.
        if (m_state.background == m_state.font) {
            m_state.BackColor = clWhite;
            setLabelColours(clWhite, clBlack);
        }
        LoadMenuChecks(popup(), settings, DefaultSection);
    }
    item(QStringLiteral("mnuHideBorders"))
        ->setChecked(settings.readBool(own ? section : DefaultSection, QStringLiteral("HideBorder"), false));
    // The count comes from the clock's own section even when the look came from the default one,
    // so a clock without a section ends with no stages.
    m_state.Stages.resize(settings.readInteger(section, QStringLiteral("Stages"), 0));
    for (qsizetype i = 0; i < m_state.Stages.size(); ++i) {
        TStages &stage = m_state.Stages[i];
        // Keys count from zero: the first stage is read from Stage_0_Time and Stage_0_Color.
        const QString prefix = QStringLiteral("Stage_%1_").arg(i);
        stage.Time = settings.readFloat(section, prefix + QStringLiteral("Time"), stage.Time);
        stage.Color = settings.readInteger(section, prefix + QStringLiteral("Color"), stage.Color);
    }
    const QList<ClockTypeItem> &types = ClockTypeItems();
    // The type is taken from the checked menu item, so this must follow LoadMenuChecks. With no
    // item checked, m_type keeps its value.
    for (const ClockTypeItem &type : types)
        if (const QAction *action = m_typeMenu->findChild<QAction *>(QString::fromLatin1(type.name));
            action && action->isChecked())
            m_type = type.type;
    applyBorders();
    // A countdown or penalty clock taken from the default clock asks for its target now: targets are never
    // kept. One of a saved layout has no section of its own but its stages.
    if (!own && isTargetType())
        selectType(m_type);
    else
        SetClockType(m_type, false);
}

void TfrmCustomWindow::saveOwnSettings(IniFile &settings, const QString &section) const
{
    if (isTargetType()) {
        // Countdown and penalty clocks are not kept: their section goes, the stages are written again.
        settings.eraseSection(section);
    } else {
        writeLook(settings, section);
        settings.writeInteger(section, QStringLiteral("RelativeX"), m_relative.x());
        settings.writeInteger(section, QStringLiteral("RelativeY"), m_relative.y());
        for (const char *name : {"WFNTB", "CFNTB"})
            settings.deleteKey(section, QString::fromLatin1(name));
    }
    // Loading goes by the count alone, so removing it is enough: leftover Stage_n_ keys are then
    // not read.
    if (m_state.Stages.isEmpty()) {
        settings.deleteKey(section, QStringLiteral("Stages"));
        return;
    }
    settings.writeInteger(section, QStringLiteral("Stages"), m_state.Stages.size());
    for (qsizetype i = 0; i < m_state.Stages.size(); ++i) {
        const QString prefix = QStringLiteral("Stage_%1_").arg(i);
        settings.writeFloat(section, prefix + QStringLiteral("Time"), m_state.Stages[i].Time);
        settings.writeInteger(section, prefix + QStringLiteral("Color"), m_state.Stages[i].Color);
    }
}
