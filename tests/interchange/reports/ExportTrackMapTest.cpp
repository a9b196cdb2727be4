/*
 * Checks that the track map export writes a title cell, puts the painted picture on the clipboard,
 * selects the sheet and tells the user to paste. The picture comes from a callback that counts its
 * calls, so a test can tell whether painting was reached.
 */
#include "interchange/reports/ExportTrackMap.h"

#include "ReportFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class TrackMapTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.trackMapSheet = QStringLiteral("Report");
        // The clipboard is shared by the whole process, so a picture from an earlier test would
        // otherwise still be there.
        QGuiApplication::clipboard()->clear();
    }

    ReportOutcome exportTrackMap()
    {
        return ExportTrackMap(window, settings, [this] {
            ++paints;
            // The size is what the test looks for on the clipboard.
            QImage picture(320, 200, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::darkGreen);
            return picture;
        });
    }

    int paints = 0;
};

TEST_F(TrackMapTest, TheTitleTheClipboardAndTheActiveSheet)
{
    ASSERT_EQ(exportTrackMap(), ReportOutcome::Complete);
    EXPECT_EQ(window.value(1, 1), CellValue(QStringLiteral("Track Map")));
    // The title is the only cell write: no clearing and no formatting.
    EXPECT_EQ(window.fake.calls().filter(QRegularExpression(QStringLiteral("^(put|clear|set)"))),
              QStringList{QStringLiteral("put Report!A1 text \"Track Map\"")});
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(320, 200));
    EXPECT_EQ(window.fake.selectedSheetName(QStringLiteral("Report.xlsx")), QStringLiteral("Report"));
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Not yet implemented, please paste clipboard (CTRL+V) "
                                         "into Excel cell then close this requestor.")});
}

TEST_F(TrackMapTest, NoSheetOrAFailedTitleLeavesTheClipboard)
{
    settings.trackMapSheet = QStringLiteral("Select");
    EXPECT_EQ(exportTrackMap(), ReportOutcome::NoSheet);
    settings.trackMapSheet = QStringLiteral("Report");
    settings.trackMapCell = QStringLiteral("a1");
    EXPECT_EQ(exportTrackMap(), ReportOutcome::Failed);
    // One dialog after two runs: the failed title raised it, the missing sheet none.
    EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
    // The picture is painted only once the title is written, so neither run gets that far.
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
}

} // namespace
