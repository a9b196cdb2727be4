/*
 * Takes the run's identity, names, type and start from a message into LiveSessionInfo and keeps
 * them in m_runRow for the SessionInfo row. The session code also yields series and run number,
 * and a missing or reused code is settled by whether the run id changed. The start is read last,
 * so an unreadable one prevents the row but not the session changes. Because the row is written
 * from m_runRow, WriteSessionRow can write it again without a new message.
 */
#include "common/NumberText.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

namespace {

// RunType and Start are the places in the shorter layout; in the longer one each is one further
// on.
enum Field { RunId = 2, SessionCode, EventName, EventShortName, RunName, RunType, Start, FieldCount };

QString runDescription(QChar letter)
{
    switch (letter.unicode()) {
    case u'I':
        return QStringLiteral("Brambo Qualifying");
    case u'P':
        return QStringLiteral("Practice");
    case u'Q':
        return QStringLiteral("Qualifying");
    case u'R':
        return QStringLiteral("Race");
    default:
        return QStringLiteral("Test");
    }
}

// A letter without a name stands for itself, so no series is lost.
QString seriesName(QChar letter)
{
    switch (letter.unicode()) {
    case u'F':
        return QStringLiteral("Merrow");
    case u'I':
        return QStringLiteral("Brambo");
    case u'L':
        return QStringLiteral("Kolbryn");
    case u'P':
        return QStringLiteral("Sovrel");
    default:
        return QString(letter);
    }
}

// Series and session number of a code like "R.I" or "R2.L".
void readSessionCode(const QString &code)
{
    // Codes of any other shape leave series and run number as they were.
    TSessionInfo &session = LiveSessionInfo;
    if (code.size() == 3 && code[1] == u'.') {
        session.RunNr = 1;
        session.Series = seriesName(code[2]);
    } else if (code.size() == 4 && code[2] == u'.') {
        session.Series = seriesName(code[3]);
        bool ok = false;
        // Hexadecimal lets one character count past nine: "RA.L" is run 10. An unreadable
        // character gives run 1.
        const int number = QString(code[1]).toInt(&ok, 16);
        session.RunNr = ok ? number : 1;
    }
}

} // namespace

FeedResult TTimeGear::ProcessRunInformation(const QByteArray &message)
{
    TSessionInfo &session = LiveSessionInfo;
    // The longer layout carries one more field before the run type.
    const bool longer = !FeedFields(message, FieldCount).rest().isEmpty();
    const FeedFields fields(message, longer ? FieldCount + 1 : FieldCount);
    const int runTypeField = longer ? Start : RunType;
    const int startField = longer ? Start + 1 : Start;

    const QString eventShortName =
        fields.isEmpty(EventShortName) ? QStringLiteral("X") : fields.text(EventShortName);
    const QString runType = fields.text(runTypeField);
    QString runName = fields.text(RunName).trimmed();
    // A type longer than one letter replaces the sent run name with the description of its first
    // letter, so "Practice" is looked up as P.
    if (runType.size() > 1)
        runName = runDescription(runType[0]);

    QString code = fields.text(SessionCode);
    readSessionCode(code);

    // The old id must be saved before it is overwritten; 0 means no run was known, which does not
    // count as a change. On a change, a code equal to the current one becomes "new", and a missing
    // one sets the series to "Series", which stops the branch below from building a code out of
    // it.
    const int previousRunId = session.RunId;
    session.RunId = fields.hex(RunId);
    if (previousRunId != 0 && previousRunId != session.RunId) {
        if (code.isEmpty())
            session.Series = QStringLiteral("Series");
        else if (code == session.SessionCode)
            code = QStringLiteral("new");
    } else if (code.isEmpty() && session.Series != QLatin1String("Series")) {
        // RunName is still the one from before this message, since it is assigned further down.
        code = session.Series + u'_' + session.RunName;
    }
    if (!code.isEmpty() && code != session.SessionCode)
        session.SessionCode = code;

    session.EventName = fields.text(EventName);
    session.EventShortName = eventShortName;
    // The override protects only the live session's name, type and title; the row below still
    // takes the message's values.
    if (!OptionBoxes.isChecked(FeedOption::OverrideSession)) {
        session.RunName = runName;
        session.RunType = runType;
        // The run's display title sits where other records keep the venue (RunTitle).
        session.Venue =
            u' ' + runName + (session.RunNr < 1 ? QString() : u' ' + QString::number(session.RunNr));
    }
    // A start below 1 counts as unknown to the section messages, which then work it out from a
    // crossing.
    if (session.StartTime < 0)
        session.StartTime = 0;

    try {
        // The start is converted before anything is assigned, so a failure leaves the previous
        // m_runRow whole.
        m_runRow = {code, session.EventName, eventShortName, runName, runType,
                    UnixTimeToDateTime(fields.hex(startField))};
    } catch (const FeedFieldError &) {
        ++ErrorCount;
        return FeedResult(FeedResult::Kind::Nothing);
    }
    writeRunRow();
    return FeedResult(FeedResult::Kind::Nothing);
}

// The code alone is the key, so without one no row is written.
void TTimeGear::writeRunRow()
{
    DbTable table = sessionTable(u"SessionInfo");
    if (!WriteToDatabase || !table.isValid() || m_runRow.code.isEmpty())
        return;
    const qint64 written = table.write(u"SessionCode", {m_runRow.code},
                                       {{QStringLiteral("SessionCode"), m_runRow.code},
                                        {QStringLiteral("EventName"), m_runRow.eventName},
                                        {QStringLiteral("EventShortName"), m_runRow.eventShortName},
                                        {QStringLiteral("RunName"), m_runRow.runName},
                                        {QStringLiteral("RunType"), m_runRow.runType},
                                        {QStringLiteral("StartDateTime"), m_runRow.start}});
    if (written == DbTable::Failed)
        ++ErrorCount;
}

// The kept code is cleared first, so that keepRaceLength starts as if no race length had been
// kept.
void TTimeGear::WriteSessionRow()
{
    writeRunRow();
    m_keptRaceLengthCode.clear();
    keepRaceLength();
}
