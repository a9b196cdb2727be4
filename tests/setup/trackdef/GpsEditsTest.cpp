/*
 * Checks how the texts of the GPS fields and the arrow keys change the global calibration:
 * start/finish position, scales and rotation. TakeGpsEdits reads its texts in a fixed order and
 * writes each global as it goes, returning what the page should show. NudgeGps changes one global
 * by a step. The fixture gives the globals known values first, as each test changes them.
 */
#include "setup/trackdef/GpsEdits.h"

#include "platform/FormatSettings.h"
#include "setup/trackdef/GpsCalibration.h"

#include <gtest/gtest.h>

namespace {

class GpsEdits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FormatSettings::setDecimalSeparator(u'.');
        SFLatitude = 45;
        SFLongitude = -86.2;
        LatitudeScale = 111000;
        LongitudeScale = 78000;
        RotationAdjustment = 0;
    }
    void TearDown() override { FormatSettings::resetToSystem(); }
};

TEST_F(GpsEdits, ScalesNotAboveZeroAreComputedFromTheLatitudeAndShown)
{
    // A typed scale of 0 asks for the computed one. Metres per degree of longitude shrink towards
    // the poles, hence 85649 at 39.795 degrees but 78847 at 45. The latitude scale is shown
    // without decimals, the longitude scale with two.
    const struct
    {
        const char *latitude;
        double latitudeScale, longitudeScale;
        const char *latitudeText, *longitudeText;
    } cases[] = {{"45", 111131.7774, 78846.8352, "111132", "78846.84"},
                 {"39.795", 111030.6957, 85648.6700, "111031", "85648.67"}};
    for (const auto &c : cases) {
        const GpsEditsTaken taken = TakeGpsEdits({"-86.2", QLatin1String(c.latitude), "0", "0", "0", "15"});
        EXPECT_NEAR(LatitudeScale, c.latitudeScale, 1e-4) << c.latitude;
        EXPECT_NEAR(LongitudeScale, c.longitudeScale, 1e-4) << c.latitude;
        EXPECT_EQ(taken.latitudeScale, QLatin1String(c.latitudeText));
        EXPECT_EQ(taken.longitudeScale, QLatin1String(c.longitudeText));
        EXPECT_EQ(taken.mapRotation, 15.0);
    }
    EXPECT_EQ(GpsScaleText(LatitudeScaleAt(45), 2), QStringLiteral("111131.78"));
}

TEST_F(GpsEdits, TextThatIsNoNumberStopsTheTakingThere)
{
    // There is no rollback: the longitude before "abc" is already taken, while the latitude and
    // all that follows keep their values. The returned fields stay empty, so there is nothing new
    // to show.
    const GpsEditsTaken taken = TakeGpsEdits({"-80.5", "abc", "0", "0", "90", "15"});
    EXPECT_EQ(SFLongitude, -80.5);
    EXPECT_EQ(SFLatitude, 45);
    EXPECT_EQ(LongitudeScale, 78000) << "later edits are not taken";
    EXPECT_EQ(RotationAdjustment, 0);
    EXPECT_FALSE(taken.latitudeScale || taken.longitudeScale || taken.mapRotation);
}

TEST_F(GpsEdits, ArrowKeysNudgeByTheirSteps)
{
    // In the position and scale fields the key picks the axis, whichever field has the focus: left
    // and right change the longitude, up and down the latitude. Shift makes the step ten times as
    // large.
    const struct
    {
        GpsField field;
        ArrowKey key;
        bool shift;
        double *changed;
        double by;
    } cases[] = {{GpsField::Latitude, ArrowKey::Right, true, &SFLongitude, 0.00001},
                 {GpsField::Longitude, ArrowKey::Up, false, &SFLatitude, 0.000001},
                 {GpsField::Rotation, ArrowKey::Up, false, &RotationAdjustment, 0.01},
                 {GpsField::Rotation, ArrowKey::Down, true, &RotationAdjustment, -0.1},
                 {GpsField::LatitudeScale, ArrowKey::Left, false, &LongitudeScale, -100},
                 {GpsField::LongitudeScale, ArrowKey::Down, true, &LatitudeScale, -1000}};
    for (const auto &c : cases) {
        // Several cases change the same global in turn, so each is measured from its own starting
        // value.
        const double before = *c.changed;
        EXPECT_TRUE(NudgeGps(c.field, c.key, c.shift));
        EXPECT_NEAR(*c.changed - before, c.by, 1e-9);
    }
    // False means the key does nothing in that field: rotation knows only up and down.
    EXPECT_FALSE(NudgeGps(GpsField::Rotation, ArrowKey::Left, false));
    EXPECT_FALSE(NudgeGps(GpsField::MapRotation, ArrowKey::Up, false));
    // The rotation is held in radians and shown in degrees: 0.01 rad is 0.57296 degrees, cut here
    // to six characters.
    RotationAdjustment = 0.01;
    EXPECT_EQ(GpsFieldText(GpsField::Rotation).left(6), QStringLiteral("0.5729"));
}

} // namespace
