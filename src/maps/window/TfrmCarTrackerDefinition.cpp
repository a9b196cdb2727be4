// The map's track definition: the map file loaded, or taken over from the primary map, with its placement,
// and the custom labels the definition holds.
#include "common/NumberText.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "setup/trackdef/MapLoad.h"
#include "ui/grid/CellStyle.h"

#include <QApplication>
#include <QFileInfo>

MapLoadResult TfrmCarTracker::LoadMapFile(const QString &fileName)
{
    m_definition.autoResize = checked(QStringLiteral("mnuAutoresize"));
    const MapLoadResult result = ::LoadMapFile(fileName, m_definition);
    if (result == MapLoadResult::Loaded) {
        m_mapFile = MapFileName;
        applyDefinition();
    }
    return result;
}

void TfrmCarTracker::takeLoadedMapFile()
{
    if (m_mapFile == MapFileName || !QFileInfo::exists(MapFileName) || !m_main.programWindow(PrimaryKey))
        return;
    // The outline and the track are shared and already hold that file: read again they would drop the
    // sections the feed has defined since, so the window takes only its own part of the definition.
    const TrackDefinition definition =
        ReadTrackDefinition(IniFile(TrackDefinitionFileName(), IniFile::Mode::InMemory));
    if (!definition.error.isEmpty())
        return;
    m_definition.autoResize = checked(QStringLiteral("mnuAutoresize"));
    ApplyWindowDefinition(definition, m_definition);
    m_mapFile = MapFileName;
    applyDefinition();
    FormResize();
}

void TfrmCarTracker::applyDefinition()
{
    if (!checked(QStringLiteral("mnuAutoresize"))) {
        transform.MapScale = m_definition.scale;
        transform.MapOffsetX = m_definition.x;
        transform.MapOffsetY = m_definition.y;
    }
}
void TfrmCarTracker::ClearCustomLabels()
{
    Dialogs &dialogs = Dialogs::current();
    QList<CustomMapLabel> &labels = m_definition.customLabels;
    const Dialogs::Button answer = dialogs.message(
        QApplication::applicationName(),
        QStringLiteral(
            "Clear all custom labels? This will delete all custom labels. No to change the number of "
            "custom labels without deleting all existing labels."),
        Dialogs::Icon::Question, Dialogs::Button::Yes | Dialogs::Button::No);
    qsizetype count = 0;
    if (answer != Dialogs::Button::Yes) {
        const qsizetype current = CustomLabelControls.size();
        const std::optional<int> typed = ReadInt32(
            dialogs.inputBox(QStringLiteral("Set Number of Custom Labels"),
                             QStringLiteral("Enter number of custom labels"), QString::number(current)));
        // A number the definition file could not hold keeps the labels as they are.
        count = typed && *typed >= 0 && *typed <= MaxDefinitionCount ? *typed : current;
    }
    if (labels.size() > count)
        labels.resize(count);
    while (labels.size() < count) {
        const QString k = QString::number(labels.size() + 1);
        CustomMapLabel label;
        label.Caption = dialogs.inputBox(QStringLiteral("Custom Label ") + k, QStringLiteral("Label"), k);
        labels.append(label);
    }
    SaveTrackDefinition(m_definition);
    FormResize();
}

void TfrmCarTracker::SetIndividualCustomFont()
{
    CustomMapLabel *selected = selectedCustomLabel();
    if (!selected)
        return;
    CustomMapLabel &label = *selected;
    const QFont current = customFont(label);
    const std::optional<Dialogs::Font> chosen = Dialogs::current().chooseFont(
        QStringLiteral("Font"), {current.family(), current.pointSize(), current.bold(), current.italic(),
                                 current.underline(), current.strikeOut()});
    if (!chosen)
        return;
    // A label that had no font of its own was drawn in the white of the custom label font.
    if (label.FontName.isEmpty())
        label.FontColor = clWhite;
    label.FontName = chosen->family;
    label.FontSize = chosen->pointSize;
    label.FontStyle = (chosen->bold ? 1 : 0) | (chosen->italic ? 2 : 0) | (chosen->underline ? 4 : 0) |
                      (chosen->strikeOut ? 8 : 0);
    PlaceSectionLabels(0, 0);
    DrawMap();
}
