#include "interchange/csvimport/ReportApply.h"

#include "ImportFixture.h"
#include "interchange/csvimport/DefineSection.h"
#include "platform/ScriptedDialogs.h"

#include <QBuffer>
#include <QSqlQuery>

namespace {

const QString SectionsHeader = QStringLiteral(
    "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,Lap,LeaderLap,"
    "AccumulatedTime,Difference,Flag,EntryTOD");
const QString PassingsHeader = QStringLiteral(
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD");

// Full laps of car 5 on the reported laps 0..count-1, 80 s each.
QStringList sectionLines(int count)
{
    QStringList lines{SectionsHeader};
    for (int lap = 0; lap < count; ++lap)
        lines.append(QStringLiteral("5,Kim,Ash,SF to SF,L1,80.0,150.2,%1,%2,%3,%3,100.0,0.0,G,13:00:00")
                         .arg(46800 + lap * 80)
                         .arg(46880 + lap * 80)
                         .arg(lap));
    return lines;
}

QStringList passingLines(int count)
{
    QStringList lines{PassingsHeader};
    for (int lap = 0; lap < count; ++lap)
        lines.append(QStringLiteral("5,Kim,Ash,SF,%1,%2,False,%3,%3,Green,13:00:00")
                         .arg(46880 + lap * 80)
                         .arg(80 + lap * 80)
                         .arg(lap));
    return lines;
}

// The live model as the snapshot serializer writes it, with what the snapshot leaves out.
QByteArray modelAndBestsDump()
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SaveSessionSnapshot(stream));
    QByteArray dump = stream.data();
    for (const TSectionTimes &s : TheoreticalBestLap.Sections)
        dump += s.Section.toUtf8() + ':' + QByteArray::number(s.SectionTime) + ';';
    return dump + (PitLaneSectionName + PitInTimeline + PitOutTimeline).toUtf8();
}

// A table's rows as text, every column of each.
QStringList tableText(const QList<DbRow> &rows)
{
    QStringList text;
    for (const DbRow &row : rows) {
        QStringList values;
        for (int column = 0; column < 128; ++column)
            if (row.isSet(column))
                values << row.value(column).toString();
        text << values.join(u',');
    }
    return text;
}

class ReportApplyTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        ASSERT_TRUE(DefineSection(Track, QStringLiteral("S1"), QStringLiteral("SF to T1"), 0.4));
    }

    // Runs the report's pass to its end; the captions it showed are kept.
    ReportApply::Outcome apply(const QStringList &lines, QString *error = nullptr)
    {
        ParsedReport report = ReportFile::parse(lines, LiveSessionInfo.TicksPerMs);
        EXPECT_TRUE(report.ok()) << report.error.toStdString();
        ReportApply job(std::move(report), m_dir.filePath(QStringLiteral("Race Report.csv")),
                        m_target.database);
        job.setCaption = [this](const QString &caption) {
            m_captions.append(caption);
            if (m_onCaption)
                m_onCaption();
        };
        EXPECT_TRUE(job.begin()) << job.error().toStdString();
        SlicedRun::runToEnd(job);
        if (error)
            *error = job.error();
        return job.outcome();
    }

    QStringList m_captions;
    std::function<void()> m_onCaption;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
};

} // namespace

TEST_F(ReportApplyTest, SectionsReportShowsItsProgressAtEachHundredthRow)
{
    EXPECT_EQ(apply(sectionLines(250)), ReportApply::Outcome::Applied);
    EXPECT_EQ(m_captions, QStringList({QStringLiteral("Processing Sections-RawData Report 39.8%"),
                                       QStringLiteral("Processing Sections-RawData Report 79.7%")}));
    EXPECT_EQ(rows(u"SessionLog").size(), 250);
    EXPECT_EQ(car(QStringLiteral("5")).Laps, 250);
}

// A table write failing part way used to leave the rows before it and the model changed by them.
TEST_F(ReportApplyTest, WriteFailingAtRow500Of800PutsTablesAndModelBack_Issue114)
{
    ASSERT_EQ(apply(sectionLines(3)), ReportApply::Outcome::Applied);
    LiveSessionInfo.Values.append(TValuePair{});
    const QByteArray before = modelAndBestsDump();
    const QStringList logBefore = tableText(rows(u"SessionLog"));

    QSqlQuery trigger(m_target.database->database());
    ASSERT_TRUE(trigger.exec(
        QStringLiteral("CREATE TEMP TRIGGER full BEFORE INSERT ON main.SessionLog WHEN (SELECT count(*) FROM "
                       "main.SessionLog) >= 499 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QString error;
    EXPECT_EQ(apply(sectionLines(800), &error), ReportApply::Outcome::Failed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Line 501: SessionLog row not written")))
        << error.toStdString();
    EXPECT_EQ(modelAndBestsDump(), before);
    EXPECT_EQ(LiveSessionInfo.Values.size(), 1);
    EXPECT_EQ(tableText(rows(u"SessionLog")), logBefore);
}

// The session code can change only through other work done between steps; the question comes after the row
// that changed it, which stays imported with the rows before it when the user answers Abort.
TEST_F(ReportApplyTest, AbortAtTheSessionQuestionKeepsTheRowsBeforeIt)
{
    m_onCaption = [] { LiveSessionInfo.SessionCode = QStringLiteral("Q"); };
    m_dialogs.queueButton(Dialogs::Button::Abort);
    EXPECT_EQ(apply(passingLines(300)), ReportApply::Outcome::Stopped);
    EXPECT_EQ(rows(u"LineCrossingLog").size(), 101);
    EXPECT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_captions.size(), 1);
}
