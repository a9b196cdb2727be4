#include "feed/LapFeedFixture.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ProbeWindow.h"
#include "platform/ScriptedDialogs.h"
#include "support/PdfPages.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/GraphWindows.h"
#include "windows/graphs/TfrmGraphAnalysis.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>

namespace {

QByteArray fileText(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The simulator's race decoded, and the primary graph window of a shown main window charting every car.
class GraphExportsRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        decodeRecordedRace();
        main.show();
        const WindowRegistration *row = FindWindowRegistration(TfrmGraphAnalysis::PrimaryName());
        main.registerProgramWindow(row->key, row->create(main));
        graph = qobject_cast<TfrmGraphAnalysis *>(main.programWindow(TfrmGraphAnalysis::PrimaryName()));
        ASSERT_TRUE(graph);
        graph->Undock();
        graph->show();
        item("mnuSelectAllCars")->trigger();
    }

    QAction *item(const char *name) const { return graph->state().menu.item(QLatin1String(name)); }
    QString file(const char *name) const { return folder.path() + u'/' + QLatin1String(name); }

    MainSettingsFolder folder;
    RoutinesInstalled installed{TfrmGraphAnalysis::PrimaryName(), InstallGraphWindows()};
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmGraphAnalysis *graph = nullptr;
};

} // namespace

// Every export of the chart popup works on a chart of the race's cars, through its item as the popup and the
// configuration editor's Graphing buttons click it: the data table with a column per car on the clipboard
// and in a CSV file, the picture on the clipboard, the chart in a PDF file, and the chart as a template
// that brings the cars back after they were cleared.
TEST_F(GraphExportsRaceTest, EachChartExportWorksThroughItsItem_Issue140)
{
    const ChartDoc &chart = graph->state().chart;
    ASSERT_GE(chart.seriesCount(), 4);
    for (const char *name : {"mnuPrint", "mnuSaveChartSettings", "mnuLoadChartSettings",
                             "mnuCopyDatatoClipboard", "CopyImageToClipboard1", "mnuSaveCSV"}) {
        EXPECT_TRUE(item(name)->isEnabled()) << name;
        EXPECT_EQ(main.neighbours().graphAnalysis->chartItem(QLatin1String(name)), item(name)) << name;
    }
    QStringList titles;
    for (int k = 0; k < chart.seriesCount(); ++k)
        titles << chart.series(k).title;

    dialogs.queueFile(file("chart"));
    item("mnuSaveCSV")->trigger();
    const QList<QByteArray> rows = fileText(file("chart.csv")).split('\n');
    ASSERT_GT(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith("#,"));
    for (const QString &title : std::as_const(titles))
        EXPECT_TRUE(rows[0].contains(QByteArray('"' + title.toUtf8() + "\","))) << title.toStdString();

    item("mnuCopyDatatoClipboard")->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("#\t")));
    EXPECT_TRUE(copied.contains(u'"' + titles.last() + QStringLiteral("\"\t")));
    item("CopyImageToClipboard1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(),
              graph->findChild<QtChartView *>(QStringLiteral("dbcLapTimes"))->size());

    dialogs.queuePrinter(PrintToPdfFile(file("chart.pdf")));
    item("mnuPrint")->trigger();
    const QByteArray pdf = fileText(file("chart.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Type /Page"));

    dialogs.queueFile(file("chart"));
    item("mnuSaveChartSettings")->trigger();
    item("mnuClearAllCars")->trigger();
    ASSERT_EQ(chart.seriesCount(), 0);
    dialogs.queueFile(file("chart.tee"));
    item("mnuLoadChartSettings")->trigger();
    ASSERT_EQ(chart.seriesCount(), titles.size());
    EXPECT_EQ(chart.series(0).title, titles[0]);
    EXPECT_FALSE(chart.series(0).points.isEmpty());
    EXPECT_TRUE(chart.bottomAxis.automatic());
}
