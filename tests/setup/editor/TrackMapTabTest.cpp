/*
 * Drives the Track Map page of the setup window against a small replacement for the primary map.
 * The page reaches the map by two routes: numbers and colours through PrimaryMapHooks, options and
 * commands through actions found by object name on the map's window. The tests send real widget
 * events to the page, then look at the map's fields, its counters and the actions triggered.
 * RefreshSettings works the other way and brings the map's present state onto the page.
 */
#include "setup/editor/TrackMapTab.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelSettings.h"
#include "setup/editor/NoConnection.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// The primary map as the editor reaches it: its numbers and look, and what it was asked to do.
class StandInMap : public PrimaryMapHooks
{
public:
    std::optional<MapEditorValues> editorValues() const override { return values; }
    std::optional<MapEditorLook> editorLook() const override { return look; }
    // Counting the calls lets a test tell a refused edit from one that wrote the same number
    // again.
    void setEditorValues(const MapEditorValues &taken) override
    {
        values = taken;
        ++writes;
    }
    void DrawMapNow() override { ++draws; }

    MapEditorValues values;
    MapEditorLook look;
    int writes = 0;
    int draws = 0;
};

// A window named as the primary map, with the items and commands the page reaches by name.
class TrackMapTabTest : public ::testing::Test
{
protected:
    // The window, its actions and the hooks must be in place before the setup window is built and
    // refreshed, because the page finds them by name and fills its fields from them.
    TrackMapTabTest()
    {
        FormatSettings::setDecimalSeparator(u'.');
        m_map.setObjectName(QStringLiteral("frmCarTracker"));
        for (const char *name : {"mnuHideInactive", "mnuSectionLabels", "mnuTimeLineLabels"}) {
            auto *item = new QAction(&m_map);
            item->setObjectName(QLatin1String(name));
            // An action that is not checkable ignores setChecked, so the option's state would be
            // lost.
            item->setCheckable(true);
        }
        for (const char *name : {"mnuSetLeader", "mnuResetCarColors", "mnuSetDefaultCar"}) {
            auto *item = new QAction(&m_map);
            item->setObjectName(QLatin1String(name));
            // The name is captured by value: it points to a string literal, which outlives the
            // loop variable.
            QObject::connect(item, &QAction::triggered, &m_map,
                             [this, name] { m_commands.append(QLatin1String(name)); });
        }
        m_main->registerProgramWindow(QStringLiteral("frmCarTracker"), &m_map);
        auto map = std::make_unique<StandInMap>();
        // Ownership moves to the main window in the next line; this plain pointer remains for the
        // tests and is valid as long as the main window keeps the hooks.
        m_standIn = map.get();
        m_main->neighbours().primaryMap = std::move(map);
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
        tab().RefreshSettings();
    }
    ~TrackMapTabTest() override { FormatSettings::resetToSystem(); }

    TrackMapTab &tab() const { return *m_setup->findChild<TrackMapTab *>(QStringLiteral("tabTrackmap")); }
    QAction *mapItem(const char *name) const { return m_map.findChild<QAction *>(QLatin1String(name)); }
    // An edit is taken when its field loses the focus, and setText alone does not cause that.
    // Sending the event directly works without a shown or active window, and the edit has been
    // handled when the call returns.
    void type(MapField field, const QString &text) const
    {
        tab().edit(field)->setText(text);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tab().edit(field), &focusOut);
    }
    // QLabel has no signal for a double click, so the event itself is delivered to the label.
    void doubleClick(const char *label) const
    {
        QWidget *widget = m_setup->findChild<QLabel *>(QLatin1String(label));
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &click);
    }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    QWidget m_map;
    StandInMap *m_standIn = nullptr;
    QStringList m_commands;
    // Declared last and so destroyed first, while the map window and the main window still exist.
    std::unique_ptr<TfrmSetup> m_setup;
};

} // namespace

TEST_F(TrackMapTabTest, OptionBoxesWriteTheMapsItemsAndOnlyTheLabelBoxesRedrawAtOnce)
{
    m_setup->findChild<QCheckBox *>(QStringLiteral("ckHideInactive"))->click();
    EXPECT_TRUE(mapItem("mnuHideInactive")->isChecked());
    // Hiding inactive lines sets the map's item but asks for no drawing; each of the two label
    // boxes below asks for one.
    EXPECT_EQ(m_standIn->draws, 0);
    m_setup->findChild<QCheckBox *>(QStringLiteral("ckSectionLabels"))->click();
    m_setup->findChild<QCheckBox *>(QStringLiteral("ckTimelineLabels"))->click();
    EXPECT_TRUE(mapItem("mnuSectionLabels")->isChecked());
    EXPECT_EQ(m_standIn->draws, 2);

    // The item is changed behind the page's back. The box was ticked by the click above, so
    // finding it unticked shows that the refresh read the item.
    mapItem("mnuHideInactive")->setChecked(false);
    tab().RefreshSettings();
    EXPECT_FALSE(m_setup->findChild<QCheckBox *>(QStringLiteral("ckHideInactive"))->isChecked());
}

TEST_F(TrackMapTabTest, EditsWriteTheMapsNumbersAndRefusedTextsChangeNothing)
{
    type(MapField::RefreshInterval, QStringLiteral("250"));
    EXPECT_EQ(m_standIn->values.refreshInterval, 250);
    // Empty and negative texts are refused: the map keeps 250, the field goes back to 250, and the
    // write count stays at 1 for the single accepted edit.
    type(MapField::RefreshInterval, QString());
    type(MapField::RefreshInterval, QStringLiteral("-5"));
    EXPECT_EQ(m_standIn->values.refreshInterval, 250);
    EXPECT_EQ(tab().edit(MapField::RefreshInterval)->text(), QStringLiteral("250")) << "the interval in use";
    EXPECT_EQ(m_standIn->writes, 1);

    // Opacity is typed in percent and held as 0 to 255: 50 percent is 127.5, rounded to 128. 101
    // is out of range and leaves 128 in place.
    type(MapField::WindowOpacity, QStringLiteral("50"));
    EXPECT_EQ(m_standIn->values.windowAlpha, 128);
    type(MapField::WindowOpacity, QStringLiteral("101"));
    EXPECT_EQ(m_standIn->values.windowAlpha, 128);
    type(MapField::CarOpacity, QStringLiteral("50"));
    EXPECT_EQ(m_standIn->values.carAlpha, 128);
    // The way back rounds too: 128 / 255 is 50.2 percent, shown as 50, so a refresh does not alter
    // what was typed.
    tab().RefreshSettings();
    EXPECT_EQ(tab().edit(MapField::CarOpacity)->text(), QStringLiteral("50"));
}

TEST_F(TrackMapTabTest, ColourLabelsRunTheMapsCommandsAndShowTheNewColour)
{
    // Plays the part of the command by changing the map's colour. The label can show red only if
    // the page reads the look again after triggering the action.
    QObject::connect(mapItem("mnuSetLeader"), &QAction::triggered, &m_map,
                     [this] { m_standIn->look.leaderColor = clRed; });
    doubleClick("labLeaderColor");
    EXPECT_EQ(m_commands, QStringList{QStringLiteral("mnuSetLeader")});
    EXPECT_EQ(
        m_setup->findChild<QLabel *>(QStringLiteral("labLeaderColor"))->palette().color(QPalette::Window),
        QColor(Qt::red));

    // One label leads to two commands: Yes resets the colours of all cars, No goes on to set the
    // default car.
    m_scripted.queueButton(Dialogs::Button::Yes);
    doubleClick("labDefaultColor");
    m_scripted.queueButton(Dialogs::Button::No);
    doubleClick("labDefaultColor");
    // Skips the leader command recorded first.
    EXPECT_EQ(m_commands.mid(1), (QStringList{"mnuResetCarColors", "mnuSetDefaultCar"}));
    EXPECT_EQ(m_scripted.questions().last().text, QStringLiteral("Reset All Car Colors?"));
}
