#include "common/Tokens.h"
#include "feed/EquipmentCode.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/Stints.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

using Kind = FeedResult::Kind;

// Entry items with a meaning of their own.
enum Item { ClassItem = 0, DescriptionItem = 3, TeamItem = 5, EngineItem = 7, HomeTownItem = 9 };
constexpr int32_t MaxItemIndex = 1000;

// The car description code: maker, aero, engine and tyre letters by position, by code length.
void decodeDescription(const QString &code, TCompetitorInfo &c)
{
    if (code.size() == 5 || code.size() == 6) {
        if (!c.Engine.isEmpty())
            return;
        c.Tires = TyreSupplier(code[4]);
        c.Engine = EngineMaker(code[2]);
        c.Chassis = EquipmentMaker(code[0]);
    } else if (code.size() >= 7) {
        c.Tires = TyreSupplier(code[6]);
        if (c.Engine.isEmpty() && IsEngineLetter(code[4]))
            c.Engine = EngineMaker(code[4]);
        c.Aero = EquipmentMaker(code[2]);
        c.Chassis = EquipmentMaker(code[0]);
    }
}

// The driver's full name, unless a team name with "/" would replace a single driver's. True when it
// changed.
bool updateFullName(TCompetitorInfo &c)
{
    if (!c.Driver.isEmpty() && QString(c.FirstName + c.LastName).contains(u'/'))
        return false;
    const QString fullName = QString(c.FirstName + u' ' + c.LastName).trimmed();
    const bool changed = c.Driver != fullName;
    c.Driver = fullName;
    return changed;
}

// The team driver with the car's full name, else the last (the current) one takes it.
void updateTeamDriver(TCompetitorInfo &c)
{
    if (c.TeamDrivers.isEmpty())
        c.TeamDrivers.setLength(1);
    qsizetype chosen = c.TeamDrivers.size() - 1;
    for (qsizetype i = 0; i + 1 < c.TeamDrivers.size(); ++i) {
        if (c.TeamDrivers[i].DisplayName == c.Driver) {
            chosen = i;
            break;
        }
    }
    c.TeamDrivers[chosen].DisplayName = c.Driver;
}

int32_t hexOr(const QByteArray &field, int32_t fallback)
{
    try {
        return TTimeGear::FieldToInt(field, true);
    } catch (const FeedFieldError &) {
        return fallback;
    }
}

} // namespace

// $E: one entrant with its names, transponder, start position and entry items; writes its Competitors row.
// Failures are logged here: the dispatcher reports every entry message alike.
FeedResult TTimeGear::ProcessEntry(const QByteArray &message)
{
    const FeedFields fields(message, 9);
    QByteArray rest = fields.rest();
    QByteArray field[9];
    for (int i = 3; i < 9; ++i)
        field[i] = i == 3 ? fields[i] : fields[i].trimmed();
    const QString sessionCode = fromFeedText(field[3]);
    const QString number = fromFeedText(field[4]);

    try {
        const int32_t transponder = field[5].isEmpty() ? -1 : hexOr(field[5], -1);
        const int index = FindCompetitor(number, -1, true, transponder, -1, false);
        if (index < 0)
            throw std::runtime_error("no car number");
        TCompetitorInfo &c = LiveCompetitors[index];

        QByteArray lastName = field[6];
        const QByteArray firstName = GetNextTokenAnsi(" ", lastName);
        const QString shortName = fromFeedText(lastName);
        c.FirstName = fromFeedText(firstName);
        c.LastName = shortName.trimmed();
        const bool nameChanged = updateFullName(c);
        updateTeamDriver(c);
        c.TransponderID = transponder;
        if (!field[7].isEmpty())
            c.StartPosition = hexOr(field[7], int32_t(c.StartPosition));

        const int32_t lastItem = FieldToInt(field[8], true);
        // Items the message does not hold read as empty; the list is sized from the feed, so a count
        // beyond any entry's is a broken field.
        if (lastItem > MaxItemIndex)
            throw std::runtime_error(QStringLiteral("last item index %1").arg(lastItem).toStdString());
        c.TextList.setLength(std::max(lastItem + 1, 0));
        for (int i = 0; i <= lastItem; ++i)
            c.TextList[i] = fromFeedText(GetNextTokenAnsi(QByteArray(1, FeedFieldSeparator), rest).trimmed());

        if (lastItem > ClassItem)
            c.Class = c.TextList[ClassItem];
        if (lastItem > TeamItem)
            c.TeamName = c.TextList[TeamItem];
        // The model takes the engine item only when another item follows it; the row takes it always.
        if (lastItem > EngineItem)
            c.Engine = c.TextList[EngineItem];
        if (c.TextList.size() <= DescriptionItem)
            throw std::runtime_error("fewer than four entry items");
        decodeDescription(c.TextList[DescriptionItem], c);
        if (!c.Class.isEmpty())
            c.ClassNr = FindClass(c.Class, true);

        if (!WriteToDatabase)
            return FeedResult(Kind::EndPass);
        DbTable competitors = sessionTable(u"Competitors");
        if (!competitors.isValid())
            return FeedResult(Kind::EndPass);
        DbRow row = competitors.row();
        row.set(u"SessionCode", sessionCode)
            .set(u"Number", number)
            .set(u"TransponderID", transponder)
            .set(u"ShortName", shortName)
            // An entrant without a start position is still entered.
            .set(u"StartPosition", field[7].isEmpty() ? QVariant() : QVariant(FieldToInt(field[7], true)))
            .set(u"FirstName", c.FirstName)
            .set(u"LastName", c.LastName)
            .set(u"FullName", c.Driver);
        if (lastItem > HomeTownItem)
            row.set(u"HomeTown", c.TextList[HomeTownItem]);
        if (lastItem > ClassItem)
            row.set(u"Class", c.TextList[ClassItem]);
        if (lastItem > DescriptionItem)
            row.set(u"Chassis", c.TextList[DescriptionItem]);
        if (lastItem > TeamItem)
            row.set(u"TeamName", c.TextList[TeamItem]);
        if (lastItem >= EngineItem)
            row.set(u"Engine", c.TextList[EngineItem]);
        if (competitors.write(u"SessionCode;Number;TransponderID", {sessionCode, number, transponder}, row) ==
            DbTable::Failed)
            throw std::runtime_error(QStringLiteral("Competitors row: %1")
                                         .arg(row.isValid() ? Database->lastError() : row.error())
                                         .toStdString());
        if (nameChanged)
            UpdateLoggedDriver(c);
        return FeedResult(Kind::EntriesChanged);
    } catch (const std::exception &e) {
        const QString error = QStringLiteral("$E car %1: %2").arg(number, QString::fromLocal8Bit(e.what()));
        LogFile().writeError(QStringLiteral("ProcessEntry"), error);
        return FeedResult::failure(error, false);
    }
}
