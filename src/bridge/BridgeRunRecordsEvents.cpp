/*
 * Decodes event, series and data-set records on a message thread and keeps the list of object
 * types. Each decoder parses its JSON and does its table writes there; what the live session or
 * the window must see is copied into a lambda and posted, so LiveSessionInfo and the hooks are
 * touched only in that posted step. An event takes its series name from the Series table, so the
 * name is found only when that series was stored before the event arrived.
 */
#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/BridgeRunRecords.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"

#include <optional>

namespace {

// The description of an object without "Code": that of its last member.
QString describeDataSet(const TJsonObject &object)
{
    // This text stays only for an object without members; otherwise each test that holds
    // overwrites the entry. {"A": 5, "B": "x"} first gives "0-Number  " and ends as "x (1) String
    // ", 1 being the index of B.
    QString entry = QStringLiteral("Object  ");
    for (int j = 0; j < object.MemberCount(); ++j) {
        const TJson &member = object.GetMemberValue(j);
        const QString index = QString::number(j);
        if (member.IsArray())
            entry = index + u"-Array   ";
        if (member.IsBoolean())
            entry = index + u"-Boolean ";
        if (member.IsDateTime())
            entry = index + u"-DateTime";
        if (member.IsLiteral())
            entry = index + u"-Literal ";
        if (member.IsNull())
            entry = index + u"-Null    ";
        if (member.IsNumber())
            entry = index + u"-Number  ";
        if (member.IsObject())
            entry = index + u"-Object  ";
        if (member.IsString())
            entry = member.AsString() + u" (" + index + u") String  ";
    }
    return entry;
}

} // namespace

void BridgeRunRecords::ProcessDataSets(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (root->IsArray()) {
        // The list is resized, not cleared: an element that is not an object leaves its slot as it
        // was, with the text from the previous list, or empty when the list has just grown.
        // Skipping it keeps the other entries at their array positions.
        m_dataSets.resize(root->GetElementCount());
        for (int i = 0; i < root->GetElementCount(); ++i) {
            if (!root->GetAt(i).IsObject())
                continue;
            const auto &object = static_cast<const TJsonObject &>(root->GetAt(i));
            const TJson *code = object.GetMember("Code");
            m_dataSets[i] = code ? code->AsString() : describeDataSet(object);
        }
    } else if (root->IsObject()) {
        // In the object form the member values are the entries, in member order: {"a": "X", "b":
        // "Y"} gives X, Y. The names are collected apart and replace the old list whole.
        const auto &object = static_cast<const TJsonObject &>(*root);
        QStringList names;
        for (int j = 0; j < object.MemberCount(); ++j)
            names.append(object.GetMemberValue(j).AsString());
        m_dataSets = names;
    } else {
        // Nothing has been changed or posted at this point, so the previous list stays in use.
        throw std::runtime_error("the data-set list is neither an array nor an object");
    }
    // The lambda carries its own copy of the list, because m_dataSets belongs to the message
    // thread and may change before the main thread runs this.
    context.post([this, names = m_dataSets] {
        m_state->DataSetList.assign(names);
        if (m_hooks.RefreshDataSetList)
            m_hooks.RefreshDataSetList();
    });
}

int BridgeRunRecords::AddObjectType(const QString &name)
{
    // New names go to the end, so an index already handed out keeps its meaning: "A", "B", "A"
    // give 0, 1, 0. The search is linear.
    const qsizetype index = m_objectTypes.indexOf(name);
    if (index >= 0)
        return int(index);
    m_objectTypes.append(name);
    return int(m_objectTypes.size() - 1);
}

void BridgeRunRecords::ProcessEVENT(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    const auto &object = static_cast<const TJsonObject &>(*root);
    double idNumber = 0;
    if (!TryGetNumber(object, "Id", idNumber))
        return;
    BridgeThreadDatabases *databases = context.databases();
    DbConnection *bridge = databases ? databases->odranDB() : nullptr;
    if (!bridge)
        return;
    const qint64 id = TruncOrMinusOne(idNumber);
    DbTable events = bridge->table(u"Event");
    const qint64 found = events.locate(u"Id", {id});
    // The stored row is read before the write, because it supplies the values that this record
    // does not carry.
    const DbRow stored = found > 0 ? events.read(found) : DbRow();
    DbRow row = events.row();
    row.set("Id", id);
    double number = 0;
    QString text;
    for (const char *member : {"TrackId", "SeriesId"})
        setWholeNumber(row, object, member, member);
    if (TryGetString(object, "Name", text))
        row.set("Name", text);
    for (const char *member : {"BeginDate", "EndDate"})
        if (TryGetDateTime(object, member, number))
            row.set(QLatin1StringView(member), number);
    setWholeNumber(row, object, "Round", "Round");

    // The row as it stands with this record: its own values, else the stored ones.
    const auto current = [&](QStringView column) {
        // A null from both rows stays null. If the stored event has SeriesId 3 and the record
        // brings only a Name, the result for SeriesId is 3 and the series name is still looked up.
        const QVariant value = row.value(column);
        return value.isNull() && !stored.isNull() ? stored.value(column) : value;
    };
    // An event without a series or a date is stored all the same, its missing columns null: the run that
    // belongs to it still finds its name and track.
    const QVariant seriesId = current(u"SeriesId");
    const QVariant beginDate = current(u"BeginDate");
    const QString eventName = current(u"Name").toString();
    // Three outcomes are kept apart: no value when the event has no series, an empty name when it
    // has one without a row in Series, else the name. Only the first leaves the session's series
    // alone; an empty name overwrites it.
    std::optional<QString> seriesName;
    if (!seriesId.isNull()) {
        seriesName.emplace();
        DbTable series = bridge->table(u"Series");
        if (const qint64 seriesRow = series.locate(u"Id", {seriesId.toLongLong()}); seriesRow > 0)
            seriesName = series.read(seriesRow).value(u"Name").toString();
    }
    const std::optional<double> begin =
        beginDate.isNull() ? std::nullopt : std::optional<double>(beginDate.toDouble());

    // Stays false when the row is invalid, as the table is then not touched. A failed write is
    // logged, and the session still takes the event's values below.
    bool posted = false;
    context.timedWrite(
        [&] { posted = row.isValid() && (found > 0 ? events.update(found, row) : events.insert(row) > 0); });
    if (!posted)
        context.log().writeEvent(
            QStringLiteral("*** ERROR Posting Event Id=%1: %2")
                .arg(id)
                .arg(row.isValid() ? QStringLiteral("the row was not written") : row.error()));
    context.post([this, eventName, seriesName, begin] {
        LiveSessionInfo.EventName = eventName;
        // Without a series or a date the session keeps the one it has.
        if (seriesName)
            LiveSessionInfo.Series = *seriesName;
        if (begin) {
            // The conversion drops the time of day: 45000.75 gives the date 45000, while
            // StartDateTime keeps the fraction.
            LiveSessionInfo.StartDate = qint32(*begin);
            LiveSessionInfo.StartDateTime = *begin;
        }
        if (m_hooks.RefreshDataSetList)
            m_hooks.RefreshDataSetList();
        if (m_hooks.fitEventsColumns)
            m_hooks.fitEventsColumns();
    });
}

void BridgeRunRecords::ProcessSeries(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    BridgeThreadDatabases *databases = context.databases();
    DbConnection *bridge = databases ? databases->odranDB() : nullptr;
    if (!bridge)
        return;
    DbTable series = bridge->table(u"Series");
    // Handles one series object; a return from here skips that object alone, so the other elements
    // of an array are still stored.
    const auto store = [&](const TJson &element) {
        if (!element.IsObject())
            return;
        const auto &object = static_cast<const TJsonObject &>(element);
        const TJson *idMember = object.GetMember("Id");
        if (!idMember || !idMember->IsNumber())
            return;
        const qint64 id = TruncOrMinusOne(idMember->AsNumber());
        DbRow row = series.row();
        row.set("Id", id);
        // A member of another kind fails this object's row only.
        for (const char *member : {"Preamble", "Name"})
            if (const TJson *value = object.GetMember(member)) {
                // This leaves before the write, so the members already set on the row are dropped
                // with it. A missing member, by contrast, is simply not set.
                if (!value->IsString())
                    return;
                row.set(QLatin1StringView(member), value->AsString());
            }
        if (const TJson *value = object.GetMember("Active")) {
            if (!value->IsBoolean())
                return;
            row.set("Active", QVariant(value->AsBoolean()));
        }
        if (row.isValid())
            context.timedWrite([&] { series.write(u"Id", {id}, row); });
    };
    if (root->IsArray()) {
        for (int i = 0; i < root->GetElementCount(); ++i)
            store(root->GetAt(i));
    } else {
        store(*root);
    }
}
