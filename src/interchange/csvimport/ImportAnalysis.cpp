#include "interchange/csvimport/ImportAnalysis.h"

#include "common/Saturate.h"
#include "common/TimeText.h"
#include "interchange/csvimport/CarAnalysis.h"
#include "interchange/csvimport/ImportTablePass.h"
#include "interchange/csvimport/ImportTarget.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

const QString CrossingTable = QStringLiteral("LineCrossingLog");
const QString SectionTable = QStringLiteral("SectionLog");

QStringList timelineNames()
{
    QStringList names;
    for (const TTimeLine &line : Track.TimeLines)
        names.append(line.Name);
    return names;
}

QStringList sectionNames()
{
    QStringList names;
    for (const TSectionData &section : Track.SectionList)
        names.append(section.Name);
    return names;
}

// The car and lap of a table record, the lap list grown to hold the lap; null for a record without them,
// of an unknown car, or of a lap beyond what the model may hold.
TLapTimes *recordLap(const DbCursor &record)
{
    const QVariant number = record.value(u"Number");
    const QVariant lapValue = record.value(u"Lap");
    if (number.isNull() || lapValue.isNull())
        return nullptr;
    const qint64 lap = lapValue.toLongLong();
    const qint32 index = FindCompetitor(number.toString());
    if (index < 0 || lap < 0 || lap >= MaxImportLap)
        return nullptr;
    TCompetitorInfo &car = LiveCompetitors[index];
    if (car.LapList.size() <= lap)
        car.LapList.setLength(lap + 1);
    return &car.LapList[lap];
}

void keepMinimumGap(TLapTimes &lap, qint64 gap)
{
    const qint32 gap32 = SaturatingNarrow<qint32>(gap);
    if (gap32 > 0 && (lap.MinimumGap == 0 || lap.MinimumGap > gap32))
        lap.MinimumGap = gap32;
}

} // namespace

ImportAnalysis::ImportAnalysis(DbConnection *database, Hooks hooks, const Clock &clock)
    : m_database(database)
    , m_hooks(std::move(hooks))
    , m_clock(clock)
{
}

ImportAnalysis::~ImportAnalysis() = default;

QString ImportAnalysis::timeText(qint64 milliseconds)
{
    return SecondsToTimeText(double(milliseconds / 1000), true, 0);
}

void ImportAnalysis::caption(const QString &text) const
{
    if (m_hooks.setCaption)
        m_hooks.setCaption(text);
}

void ImportAnalysis::memo(const QString &text) const
{
    if (m_hooks.addMemoLine)
        m_hooks.addMemoLine(text);
}

QString ImportAnalysis::elapsed() const
{
    return QStringLiteral(" (") + timeText(m_start.msecsTo(m_clock.now())) + QStringLiteral(" s.)");
}

bool ImportAnalysis::tableExists(const QString &name) const
{
    return m_database && m_database->table(name).exists();
}

void ImportAnalysis::fail(const QString &reason)
{
    m_error = reason;
    m_pass.reset();
    m_phase = Phase::Done;
}

bool ImportAnalysis::step()
{
    switch (m_phase) {
    case Phase::Start:
        m_start = m_clock.now();
        memo(QStringLiteral("Calculate BestSplits."));
        m_phase = Phase::Cars;
        return true;
    case Phase::Cars:
        if (m_index < LiveCompetitors.size()) {
            AnalyseImportedCar(m_index++, m_database, m_problems);
            return true;
        }
        memo(QStringLiteral("Competitor BestSplits populated.") + elapsed());
        m_phase = Phase::SessionOptimal;
        m_index = 0;
        return true;
    case Phase::SessionOptimal:
        UpdateSessionOptimalLap();
        memo(QStringLiteral("OptimalLap populated.") + elapsed());
        // A pass runs when its box is checked as it starts; it reads the box again before every record.
        m_phase = checked(Option::Crossings) && tableExists(CrossingTable) ? Phase::Timelines
                                                                           : Phase::Sections;
        break;
    case Phase::Timelines:
        if (passStep(CrossingTable, QStringLiteral("TimeLine"), timelineNames(), Option::Crossings))
            return true;
        if (!m_error.isEmpty())
            return false;
        caption(QStringLiteral("GapOnTrack applied to TimeLines"));
        memo(QStringLiteral("GapOnTrack applied to %1 Timelines, %2 records.")
                 .arg(Track.TimeLines.size())
                 .arg(m_database->table(CrossingTable).count()) +
             elapsed());
        m_phase = Phase::Sections;
        break;
    case Phase::Sections:
        if (!checked(Option::Sections) || !tableExists(SectionTable)) {
            m_phase = Phase::Done;
            return false;
        }
        m_phase = Phase::SectionPasses;
        m_index = 0;
        return true;
    case Phase::SectionPasses:
        if (passStep(SectionTable, QStringLiteral("Section"), sectionNames(), Option::Sections))
            return true;
        if (!m_error.isEmpty())
            return false;
        caption(QStringLiteral("GapOnTrack applied to Sections"));
        memo(QStringLiteral("GapOnTrack applied to %1 Sections, %2 records.")
                 .arg(Track.SectionList.size())
                 .arg(m_database->table(SectionTable).count()) +
             elapsed());
        m_phase = Phase::Done;
        return false;
    case Phase::Done:
        return false;
    }
    return true;
}

bool ImportAnalysis::passStep(const QString &table, const QString &field, const QStringList &names,
                              Option option)
{
    const bool timelines = option == Option::Crossings;
    if (!m_pass) {
        if (m_index >= names.size())
            return false;
        caption(QStringLiteral("Applying GapOnTrack to ") + names[m_index]);
        const qsizetype index = m_index;
        m_pass = std::make_unique<ImportTablePass>(
            *m_database, table, field, names[m_index], field,
            [this, index, timelines](DbCursor &record, qint64 gap, qint64) {
                if (timelines)
                    onCrossing(index, record, gap);
                else
                    onSection(index, record, gap);
            });
        if (!m_pass->open())
            fail(QStringLiteral("%1 could not be read: %2").arg(table, m_pass->error()));
        return m_error.isEmpty();
    }
    const bool more = m_pass->step([this, option] { return checked(option); });
    if (!m_pass->error().isEmpty()) {
        fail(QStringLiteral("%1 could not be written: %2").arg(table, m_pass->error()));
        return false;
    }
    const QString &name = names[m_index];
    caption(QStringLiteral("Applying GapOnTrack to %1: %2 (%3/%4) [%5%]")
                .arg(timelines ? QStringLiteral("TL") : QStringLiteral("SECT"), name)
                .arg(m_index + 1)
                .arg(names.size())
                .arg(m_pass->percentText()));
    if (more)
        return true;
    if (timelines)
        memo(QStringLiteral("GapOnTrack for TimeLine: %1 complete, %2 crossings.")
                 .arg(name)
                 .arg(m_pass->recordCount()));
    else
        memo(QStringLiteral("GapOnTrack for Section: %1 complete, %2 sections.")
                 .arg(name)
                 .arg(m_pass->recordCount()) +
             elapsed());
    m_pass.reset();
    ++m_index;
    return true;
}

void ImportAnalysis::onCrossing(qsizetype timeline, const DbCursor &record, qint64 gap)
{
    TLapTimes *lap = recordLap(record);
    if (!lap)
        return;
    if (lap->Crossings.size() <= timeline)
        lap->Crossings.setLength(std::max(Track.TimeLines.size(), timeline + 1));
    lap->Crossings[timeline].GapOnTrack = gap;
    keepMinimumGap(*lap, gap);
}

void ImportAnalysis::onSection(qsizetype section, const DbCursor &record, qint64 gap)
{
    TLapTimes *lap = recordLap(record);
    if (lap) {
        if (lap->Sections.size() <= section)
            lap->Sections.setLength(std::max(Track.SectionList.size(), section + 1));
        lap->Sections[section].GapOnTrack = SaturatingNarrow<qint32>(gap);
        keepMinimumGap(*lap, gap);
    }
    if (const QVariant status = record.value(u"TrackStatus"); !status.isNull())
        m_trackStatus = status.toString();
    if (!lap || !checked(Option::PitStops) || Track.SectionList[section].Name != PitLaneSectionName)
        return;
    if (!m_trackStatus.startsWith(u'G') && !m_trackStatus.startsWith(u'R') && !m_trackStatus.startsWith(u'Y'))
        return;
    TCompetitorInfo &car = LiveCompetitors[FindCompetitor(record.value(u"Number").toString())];
    const qint64 recordLapNumber = record.value(u"Lap").toLongLong();
    // The pit lane is passed in the lap before the one its row names when it ends at a line of its own.
    const int pitLap = int(Track.PitControlLine != Track.ControlLine ? recordLapNumber - 1 : recordLapNumber);
    if (pitLap > 0 && pitLap < car.LapList.size()) {
        car.LapList[pitLap].LapStatus = QStringLiteral("P");
        car.LapList[pitLap].StintFuel = 0;
    }
    for (const TSectionTimes &stop : car.PitStopList)
        if (stop.Lap == pitLap)
            return;
    TSectionTimes stop;
    stop.Lap = pitLap;
    stop.Section = PitLaneSectionName;
    const QVariant sectionTime = record.value(u"SectionTime");
    const QVariant elapsedTime = record.value(u"ElapsedTime");
    stop.SectionTime = sectionTime.toLongLong();
    stop.ElapsedTime = elapsedTime.toLongLong();
    stop.TOD = record.value(u"TOD").toLongLong();
    if (!sectionTime.isNull() && !elapsedTime.isNull())
        stop.StartTime = stop.ElapsedTime - stop.SectionTime;
    stop.EndTime = stop.ElapsedTime;
    stop.Status = QStringLiteral("In Pit");
    stop.TrackStatus = m_trackStatus;
    car.PitStopList.append(stop);
}

void ImportAnalysis::finish(bool aborted)
{
    if (aborted && m_error.isEmpty() && m_phase != Phase::Done)
        m_error = QStringLiteral("The analysis was stopped before its end.");
    if (done)
        done(*this);
}
