#include "setup/editor/GpsMapTab.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapPoints.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class NoConnection : public SetupConnection
{
public:
    std::optional<FeedEndpoint> endpoint() const override { return std::nullopt; }
    bool moveTo(const FeedEndpoint &) override { return false; }
    void setLocalAddress(const QString &) override {}
};

// The primary map's rotation as the page reaches it.
class StandInMap : public PrimaryMapHooks
{
public:
    std::optional<double> mapRotation() const override { return rotation; }
    void setMapRotation(double degrees) override { rotation = degrees; }

    double rotation = 30;
};

class GpsMapTabTest : public ::testing::Test
{
protected:
    GpsMapTabTest()
    {
        FormatSettings::setDecimalSeparator(u'.');
        SFLongitude = -86.2;
        SFLatitude = 45;
        RotationAdjustment = 0;
        auto map = std::make_unique<StandInMap>();
        m_map = map.get();
        m_main->neighbours().primaryMap = std::move(map);
        MapHooks().saveTrackDefinition = [this] { return ++m_saves > 0; };
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
    }
    ~GpsMapTabTest() override
    {
        MapHooks() = {};
        FormatSettings::resetToSystem();
    }

    GpsMapTab &tab() const { return *m_setup->findChild<GpsMapTab *>(QStringLiteral("tabGPSMap")); }
    void leave(GpsField field, const QString &text) const
    {
        tab().edit(field)->setText(text);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tab().edit(field), &focusOut);
    }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    StandInMap *m_map = nullptr;
    int m_saves = 0;
    std::unique_ptr<TfrmSetup> m_setup;
};

} // namespace

// The page shows the primary map's rotation beside the calibration; leaving any edit turns the map to the
// "Map Rotation" edit's degrees and saves the track definition. A rotation that is no number turns nothing,
// and the track definition is saved all the same.
TEST_F(GpsMapTabTest, MapRotationIsShownTurnsThePrimaryMapAndIsSaved_Issue140)
{
    tab().tabGPSMapShow();
    EXPECT_EQ(tab().edit(GpsField::MapRotation)->objectName(), u"edtMapRotation");
    EXPECT_EQ(tab().edit(GpsField::MapRotation)->text(), u"30");

    leave(GpsField::MapRotation, QStringLiteral("-12.5"));
    EXPECT_EQ(m_map->rotation, -12.5);
    EXPECT_EQ(m_saves, 1);
    leave(GpsField::Latitude, QStringLiteral("45.5"));
    EXPECT_EQ(SFLatitude, 45.5);
    EXPECT_EQ(m_map->rotation, -12.5) << "the edit as it stands";
    EXPECT_EQ(m_saves, 2);

    leave(GpsField::MapRotation, QStringLiteral("abc"));
    EXPECT_EQ(m_map->rotation, -12.5);
    EXPECT_EQ(m_saves, 3);
    // Ctrl with an arrow key changes nothing in the map-rotation edit.
    EXPECT_FALSE(tab().AdjustGPSSettings(GpsField::MapRotation, Qt::Key_Up, Qt::ControlModifier));
}
