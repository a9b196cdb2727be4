/*
 * Checks that a chart survives being written as a JSON template and read back, that unsound input
 * is refused without touching the chart, and that the load and save commands ask for files and
 * report failures. One richly filled chart feeds nearly all of it: the round trip compares it
 * whole, and the refusal cases take its written JSON, change one thing and expect a particular
 * reason. The command test runs against scripted dialogs, where each answer must be queued before
 * the command that asks for it. Files live in temporary directories that go away with each test.
 */
#include "ui/chart/ChartTemplate.h"

#include "ChartFixtures.h"
#include "platform/ScriptedDialogs.h"
#include "support/LargestAllocation.h"
#include "ui/chart/ChartCommands.h"
#include "ui/chart/ChartData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A chart with something in every part a template keeps.
ChartDoc fullChart()
{
    // The later tests lean on this content: the refusal cases edit series 0, which has three
    // points, copy series 2, which has none, and rely on the left axis ending at 90. Adding or
    // reordering series here changes what those cases exercise.
    ChartDoc doc;
    doc.title = QStringList{"Lap Times", "(Sorted)"};
    doc.subtitle = QStringList{"Race"};
    doc.titleColor = clWhite;
    doc.background = clBlack;
    doc.wallColor = 0x202020;
    doc.legend.position = ChartLegend::Position::Bottom;
    doc.bottomAxis.title = "Time Of Day";
    doc.bottomAxis.dateTimeFormat = "h:mm:ss";
    doc.bottomAxis.increment = 1.0 / 1440;
    doc.bottomAxis.labelAngle = 45;
    doc.bottomAxis.labelStyle = AxisLabelStyle::PointLabels;
    doc.bottomAxis.customLabels = {{0.6, "Restart"}};
    // The order matters: setMinMax fixes both ends, then setAutoMaximum frees only the upper one.
    // The axis ends up with a fixed minimum of 60 and an automatic maximum, a mixed state the
    // template has to keep.
    doc.leftAxis.setMinMax(60, 90);
    doc.leftAxis.setAutoMaximum(true);
    doc.rightAxis.visible = false;
    doc.rightAxis.labelColor = -16777201; // a system colour

    ChartSeries &car = doc.addSeries(SeriesKind::Line);
    car.title = "7-Lindqvist \"Jr\"";
    car.color = 0x00FF8000;
    car.width = 2;
    car.pointsVisible = true;
    car.pointerStyle = PointerStyle::Hexagon;
    car.pointSize = 4;
    car.colorEachSegment = false;
    car.xDateTime = true;
    car.labels = LabelFormat::clockText("h:mm:ss");
    // The three points differ on purpose: many decimals, then a point with its own colour but no
    // label value, then a y as small as 1e-9. Rounding while writing, or dropping the absent
    // label, would make the round trip unequal.
    car.add(0.55, 81.234567891, ChartDoc::SeriesColor, 0.55);
    car.add(0.56, 80.1, 0x0000FFFF);
    car.add(0.57, 1e-9, ChartDoc::SeriesColor, 0.57);

    ChartSeries &bars = doc.addSeries(SeriesKind::Bar);
    bars.title = "Passes";
    bars.axis = SeriesAxis::Right;
    bars.transparent = true;
    bars.labels = LabelFormat::textList({"T1", "T2"});
    bars.add(1, 3, ChartDoc::SeriesColor, 0);
    // These two series have no points, so empty point lists go through the template as well.
    doc.addSeries(SeriesKind::FastLine).labels = LabelFormat::timeText(true, 2);
    doc.addSeries(SeriesKind::Point).labels = LabelFormat::fixedText(3, 2);
    return doc;
}

// Starts from a valid template so that the one edit is the only thing wrong with the result, and a
// refusal can be put down to it.
QByteArray edited(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject chart = QJsonDocument::fromJson(WriteChartTemplate(fullChart())).object();
    edit(chart);
    return QJsonDocument(chart).toJson(QJsonDocument::Compact);
}

// The first series' object with one member changed.
std::function<void(QJsonObject &)> seriesMember(const QString &key, const QJsonValue &value)
{
    // Key and value are captured by copy because the returned function runs after this call has
    // ended. QJsonValue hands out copies of arrays and objects, so the changed member is put back
    // level by level; without that the edit would be lost.
    return [key, value](QJsonObject &chart) {
        QJsonArray series = chart["series"].toArray();
        QJsonObject first = series[0].toObject();
        first[key] = value;
        series[0] = first;
        chart["series"] = series;
    };
}

} // namespace

// Goes both ways, through bytes in memory and through a file, and compares the entire document
// each time.
TEST(ChartTemplateTest, TemplateKeepsTheWholeChart)
{
    const ChartDoc doc = fullChart();
    ChartDoc read;
    QString error;
    ASSERT_TRUE(ReadChartTemplate(WriteChartTemplate(doc), read, &error)) << error.toStdString();
    EXPECT_EQ(read, doc);
    // The second point was added without a label value, which is held as NaN. NaN is unequal to
    // itself under plain ==, so the document comparison above can pass only if it treats two
    // absent labels as equal.
    EXPECT_TRUE(std::isnan(read.series(0).points[1].label));

    QTemporaryDir dir;
    const QString path = dir.filePath("chart.tee");
    ASSERT_TRUE(SaveChartTemplate(doc, path));
    ChartDoc loaded;
    ASSERT_TRUE(LoadChartTemplate(path, loaded));
    EXPECT_EQ(loaded, doc);
}

// A template of a few kilobytes is read without a buffer of the 64 MiB a template may take; a file over
// that is refused with its name (issue 161).
TEST(ChartTemplateTest, Issue161ASmallTemplateIsReadWithoutABufferOfTheLimitsSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.tee");
    ASSERT_TRUE(SaveChartTemplate(fullChart(), path));
    if (LargestAllocation::available()) {
        ChartDoc loaded;
        LargestAllocation largest;
        ASSERT_TRUE(LoadChartTemplate(path, loaded));
        // The bound of 1 MiB leaves ample room for a file of a few kilobytes, yet a single buffer
        // of the permitted 64 MiB would exceed it.
        EXPECT_LT(largest.bytes(), 1024u * 1024u);
    }

    QFile large(dir.filePath("large.tee"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(ChartTemplateLimits::MaxBytes + 1)); // sparse: nothing of it is written
    large.close();
    // Starts as a full chart, not an empty one, so that a load that cleared or partly filled it
    // before failing would show in the comparison below.
    ChartDoc untouched = fullChart();
    QString error;
    EXPECT_FALSE(LoadChartTemplate(large.fileName(), untouched, &error));
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Cannot read %1: larger than 64 MiB").arg(large.fileName()).toStdString());
    EXPECT_EQ(untouched, fullChart());
}

// A template comes from anywhere: anything unsound is refused with the reason and leaves the chart alone.
TEST(ChartTemplateTest, HostileTemplatesAreRefusedAndChangeNothing)
{
    // Both loops run up to and including the limit, so each list is exactly one entry too long:
    // 1001 series and 2000001 points. The repeated series has no points, which keeps the series
    // count the only limit exceeded.
    QJsonArray manySeries;
    const QJsonObject oneSeries =
        QJsonDocument::fromJson(WriteChartTemplate(fullChart())).object()["series"][2].toObject();
    for (int k = 0; k <= ChartTemplateLimits::MaxSeries; ++k)
        manySeries.append(oneSeries);
    QJsonArray manyPoints;
    for (qint64 i = 0; i <= ChartTemplateLimits::MaxPoints; ++i)
        manyPoints.append(1.0);

    // The last member is a fragment the error must contain, mostly the path of the offending
    // member, so a template refused for some other reason fails the case.
    const struct
    {
        const char *name;
        QByteArray data;
        const char *why;
    } cases[] = {
        {"not JSON", "{\"format\": ", "not readable"},
        {"a list", "[1, 2]", "not a chart template"},
        {"another format", edited([](QJsonObject &c) { c["format"] = "layout"; }), "template.format"},
        {"newer version", edited([](QJsonObject &c) { c["version"] = 2; }), "newer version"},
        {"missing axes", edited([](QJsonObject &c) { c.remove("axes"); }), "template.axes: missing"},
        {"title not texts", edited([](QJsonObject &c) { c["title"] = QJsonArray{1}; }), "template.title[0]"},
        {"long text", edited([](QJsonObject &c) { c["subtitle"] = QJsonArray{QString(5000, u'x')}; }),
         "longer than 4096"},
        {"unknown kind", edited(seriesMember("kind", "Pie")), "template.series[0].kind"},
        {"huge width", edited(seriesMember("width", 1e9)), "template.series[0].width"},
        {"fraction", edited(seriesMember("pointerStyle", 1.5)), "pointerStyle"},
        {"colour out of range", edited(seriesMember("color", 5e9)), "series[0].color"},
        {"y shorter than x", edited(seriesMember("y", QJsonArray{1})), "series[0].y"},
        {"text as x", edited(seriesMember("x", QJsonArray{1, "2", 3})), "series[0].x[1]: not a number"},
        {"inverted axis", edited([](QJsonObject &c) {
             // The stored maximum is 90, so a minimum of 100 turns the range upside down. Each
             // object is a copy and has to be stored back into its parent.
             QJsonObject axes = c["axes"].toObject();
             QJsonObject left = axes["left"].toObject();
             left["minimum"] = 100;
             axes["left"] = left;
             c["axes"] = axes;
         }),
         "axes.left.minimum"},
        {"too many series", edited([&](QJsonObject &c) { c["series"] = manySeries; }),
         "more than 1000 series"},
        {"too many points", edited([&](QJsonObject &c) {
             // x and y grow together so that their lengths agree and the point limit is what gets
             // hit. The colours and label values are emptied, as the old ones belong to the three
             // original points.
             seriesMember("x", manyPoints)(c);
             seriesMember("y", manyPoints)(c);
             seriesMember("colors", QJsonArray())(c);
             seriesMember("labelValues", QJsonArray())(c);
         }),
         "more than 2000000 points"},
        {"too large", QByteArray(ChartTemplateLimits::MaxBytes + 1, ' '), "larger than 64 MiB"},
    };
    for (const auto &c : cases) {
        // A fresh chart per case, holding one recognisable series, so that no case can hide a
        // change made by an earlier one.
        ChartDoc doc;
        addLine(doc, "kept", {{1, 2}});
        const ChartDoc before = doc;
        QString error;
        EXPECT_FALSE(ReadChartTemplate(c.data, doc, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.why)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(doc, before) << c.name;
    }
}

TEST(ChartTemplateTest, CommandsAskForTheFileAndSayWhyTheyFail)
{
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    QTemporaryDir dir;
    ChartDoc doc = fullChart();

    // The name is queued without a suffix for both saves; the files read back further down are
    // laps.tee and laps.csv, so the commands add it.
    dialogs.queueFile(dir.filePath("laps"));
    ASSERT_TRUE(SaveChartSettingsCommand(doc, dir.path()));
    dialogs.queueFile(dir.filePath("laps"));
    ASSERT_TRUE(SaveChartCsvCommand(doc, 3, dir.path()));
    QFile csv(dir.filePath("laps.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), ChartDataCsv(doc, 3));

    ChartDoc loaded;
    dialogs.queueFile(dir.filePath("laps.tee"));
    ASSERT_TRUE(LoadChartSettingsCommand(loaded, dir.path()));
    // The saved left axis had a fixed minimum of 60, and LoadChartTemplate would bring it back.
    // The command leaves both axes automatic instead, so the loaded chart is not compared whole.
    EXPECT_TRUE(loaded.leftAxis.automatic());
    EXPECT_TRUE(loaded.bottomAxis.automatic());
    EXPECT_EQ(loaded.series(0).title, doc.series(0).title);

    const QList<ScriptedDialogs::Question> asked = dialogs.questions();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].file.filter, "Chart Template|*.tee|All Files|*.*");
    EXPECT_EQ(asked[0].file.defaultSuffix, "tee");
    EXPECT_EQ(asked[1].file.title, "Save CSV");
    EXPECT_EQ(asked[1].file.filter, "CSV|*.csv|All Files|*.*");
    EXPECT_EQ(asked[2].file.filter, "Chart Template|*.tee|All Files|*.*");

    // A broken file is refused with its reason; a cancelled dialog does nothing.
    QFile broken(dir.filePath("broken.tee"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": \"chart-template\"");
    broken.close();
    // Drops the three questions recorded so far, so the indexes below count from the broken file
    // onward.
    dialogs.clear();
    const ChartDoc before = loaded;
    dialogs.queueFile(broken.fileName());
    EXPECT_FALSE(LoadChartSettingsCommand(loaded));
    dialogs.queueFile(std::nullopt);
    EXPECT_FALSE(LoadChartSettingsCommand(loaded));
    EXPECT_EQ(loaded, before);
    // File dialog, message about the broken file, then the second file dialog. The cancelled one
    // adds no message, or there would be four.
    ASSERT_EQ(dialogs.questions().size(), 3);
    EXPECT_EQ(dialogs.questions()[1].kind, ScriptedDialogs::Kind::Message);
    EXPECT_TRUE(dialogs.questions()[1].text.contains("broken.tee"))
        << dialogs.questions()[1].text.toStdString();
}
