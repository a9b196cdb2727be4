#include "KeepApplicationLook.h"
#include "common/DataFolder.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/IniFile.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// The demo race at mid-race in a shown main window.
class ThemeScreenshotTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        ResetDisplaySettings();
        DataFolder = m_dir.path() + u'/';
        SettingsFileBase = DataFolder + QStringLiteral("main");

        const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
        ASSERT_FALSE(lines.isEmpty());
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        for (qsizetype i = 0; i < lines.size() / 2; ++i)
            process(lines[i]);
        window = std::make_unique<TfrmMain>();
        window->resize(1100, 600);
        window->show();
        window->UpdateScoreboard();
    }

    void TearDown() override
    {
        window.reset();
        ResetDisplaySettings();
        DataFolder.clear();
        SettingsFileBase.clear();
    }

    // The colours the results grid's style gives the title row and the first two rows (rows are shaded in
    // blocks of one: the second is shaded) of a column that keeps its row colour.
    struct GridColours
    {
        TColor title;
        TColor plainRow;
        TColor shadedRow;
    };
    GridColours resultsColours() const
    {
        const GridModel &grid = window->resultsModel();
        const int laps = grid.findTitle(QStringLiteral("Laps"));
        const CellStyler &style = window->sgdSessionResults->styler();
        return {style(grid, laps, 0).brush, style(grid, laps, 1).brush, style(grid, laps, 2).brush};
    }

    KeepApplicationLook look;
    std::unique_ptr<TfrmMain> window;
};

} // namespace

// The main window in the light and the dark theme: the window colour, the grid colours the results style
// paints with and the colours kept in the settings file at once.
TEST_F(ThemeScreenshotTest, LightAndDarkMainWindow)
{
    ASSERT_GT(window->resultsModel().rowCount(), 3);
    ASSERT_GE(window->resultsModel().findTitle(QStringLiteral("Laps")), 0);
    // A new settings file: the grid colours are the settings' defaults.
    GridColours colours = resultsColours();
    EXPECT_EQ(colours.title, 12632256);
    EXPECT_EQ(colours.shadedRow, 12632256);
    EXPECT_NE(colours.plainRow, colours.shadedRow);
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("theme-start-main-window.png")));

    window->menuItem(QStringLiteral("mnuDarkTheme"))->trigger();
    window->UpdateScoreboard();
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    colours = resultsColours();
    EXPECT_EQ(colours.title, clBlack);
    EXPECT_EQ(colours.shadedRow, 2105376);
    // The live sections and best splits rows take the theme's colours as well (they stayed white, issue
    // 131): plain rows on the grid's dark background, in its light text.
    LiveSectionsPage &page = *window->liveSectionsPage();
    page.RefreshLiveSections();
    const QPalette dark = QApplication::palette();
    const int name = page.liveModel().findTitle(QStringLiteral("Name"));
    ASSERT_GE(name, 0);
    for (StringGridView *grid : {page.sgdLiveSections, page.sgdFastestSplits}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const CellStyle plain = grid->styler()(grid->grid(), name, 1);
        EXPECT_EQ(plain.brush, ColorValue(dark.color(QPalette::Base)));
        EXPECT_EQ(plain.font, ColorValue(dark.color(QPalette::Text)));
    }
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("theme-dark-main-window.png")));
    const IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(settings.readInteger(QStringLiteral("Colors"), QStringLiteral("Application"), -1), 0);
    EXPECT_EQ(settings.readInteger(QStringLiteral("Colors"), QStringLiteral("Shaded"), -1), 2105376);
    EXPECT_TRUE(settings.readBool(QStringLiteral("frmMain"), QStringLiteral("mnuDarkTheme"), false));

    // Back to light: the light theme's colours, none of the dark ones left over.
    window->menuItem(QStringLiteral("mnuDarkTheme"))->trigger();
    window->UpdateScoreboard();
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    colours = resultsColours();
    EXPECT_EQ(colours.title, 8421504);
    EXPECT_EQ(colours.shadedRow, 12632256);
    EXPECT_TRUE(SaveScreenshot(*window, QStringLiteral("theme-light-main-window.png")));
}

// The Options menu as a new window shows it: the items checked by default and no others, drawn into a
// picture.
TEST_F(ThemeScreenshotTest, OptionsMenuWithItsDefaultChecks)
{
    QMenu *options = window->menu(QStringLiteral("mnuOptions"));
    ASSERT_NE(options, nullptr);
    const QSet<QString> checkedByDefault = {
        QStringLiteral("mnuShowMinutes"), QStringLiteral("mnuShadeRows"),
        QStringLiteral("mnuGridborders"), QStringLiteral("mnuTimeDistanceRace"),
        QStringLiteral("mnuCombineQ"),
    };
    int checkItems = 0;
    for (const QAction *item : options->actions()) {
        if (!item->isCheckable())
            continue;
        ++checkItems;
        EXPECT_EQ(item->isChecked(), checkedByDefault.contains(item->objectName()))
            << qPrintable(item->objectName());
    }
    EXPECT_GT(checkItems, 20);
    EXPECT_TRUE(window->isChecked(QStringLiteral("mnuGap2UsCalculateLaptimes")));
    EXPECT_FALSE(window->isChecked(QStringLiteral("mnuGap2UsLaps")));
    EXPECT_FALSE(window->isChecked(QStringLiteral("mnuGap2UsCompareElapsedTime")));
    // Hidden and unchecked at start-up in this edition.
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuExcludeOtherClasses"))->isVisible());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuMergePitLane"))->isVisible());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuCalculateQRollingLapAverage"))->isVisible());

    options->popup(window->mapToGlobal(QPoint(40, 20)));
    EXPECT_TRUE(SaveScreenshot(*options, QStringLiteral("theme-options-menu.png")));
    options->hide();
}
