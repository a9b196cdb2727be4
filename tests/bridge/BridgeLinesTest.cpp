/*
 * Checks the text functions that take a helper's line apart before its JSON is parsed.
 * classifyBridgeLine sorts a line into comment, status, record or ignored; the status, burst and
 * record readers then cut out keys, totals, type names and JSON. Several of these work on string
 * views of the line, so the text must outlive their results. The last test covers the next step,
 * finding a record type by its name and asking whether the message switches let it through.
 */
#include "bridge/BridgeLines.h"

#include "bridge/BridgeRecordTypes.h"
#include "common/Tokens.h"

#include <gtest/gtest.h>

namespace {

// Gives failures a readable word instead of a number. The switch has no default, so a compiler
// that checks enum switches can point out a kind added later.
const char *kindName(BridgeLineKind kind)
{
    switch (kind) {
    case BridgeLineKind::Comment:
        return "comment";
    case BridgeLineKind::Status:
        return "status";
    case BridgeLineKind::Record:
        return "record";
    case BridgeLineKind::Ignored:
        return "ignored";
    }
    return "?";
}

} // namespace

TEST(BridgeLines, ClassifiesEachLineByTheFirstRuleThatHolds)
{
    struct Case
    {
        const char16_t *line;
        BridgeLineKind kind;
    };
    // The order of the rules is the point here: "#Comment" anywhere in the line comes first, then
    // a "*" anywhere, and last a "+", which counts only as the first character. A record whose
    // text holds a star is therefore classed as a status line.
    const Case cases[] = {
        {u"#Comment Sending 12 Laps.", BridgeLineKind::Comment},
        {u"*OdranStatus=RECEIVING #Comment", BridgeLineKind::Comment}, // "#Comment" beats "*"
        {u"+GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":1}", BridgeLineKind::Record},
        {u"+GaskornSchema.Types.Message:{\"MessageText\":\"A*B\"}", BridgeLineKind::Status}, // "*" beats "+"
        {u"xyz*OdranUSER=", BridgeLineKind::Status},
        {u" +GaskornSchema.Types.Lap:{}", BridgeLineKind::Ignored}, // "+" must come first
        {u"", BridgeLineKind::Ignored},
        {u"Comment without its hash", BridgeLineKind::Ignored},
    };
    for (const Case &c : cases) {
        const QStringView line(c.line);
        EXPECT_STREQ(kindName(classifyBridgeLine(line)), kindName(c.kind)) << line.toString().toStdString();
    }
}

TEST(BridgeLines, ReadsStatusKeysFromTheFirstStar)
{
    struct Case
    {
        const char16_t *line;
        BridgeStatusKey key;
        const char16_t *value;
    };
    // A key that is not recognised gives Collection, and the value is then the whole text from the
    // star on, so that the collection can still be cut from it. A wrong letter case is enough:
    // activeRunid is not activeRunId.
    const Case cases[] = {
        {u"*activeRunId=812", BridgeStatusKey::ActiveRunId, u"812"},
        {u"*liveRunId=812", BridgeStatusKey::LiveRunId, u"812"},
        {u"abc*OdranUSER=", BridgeStatusKey::OdranUser, u""}, // letters before the key are dropped
        {u"*OdranUSER=demo", BridgeStatusKey::OdranUser, u"demo"},
        {u"*TIMINGSETS=anything", BridgeStatusKey::TimingSets, u"anything"},
        {u"*activeRunid=0", BridgeStatusKey::Collection, u"*activeRunid=0"}, // keys match with case
        {u"*GaskornSchema.Types.Lap:{}", BridgeStatusKey::Collection, u"*GaskornSchema.Types.Lap:{}"},
    };
    for (const Case &c : cases) {
        // fromFirstStar comes first because readStatusLine expects its key at the start of the
        // text.
        const BridgeStatusLine status = readStatusLine(fromFirstStar(QStringView(c.line)));
        EXPECT_EQ(status.key, c.key) << QStringView(c.line).toString().toStdString();
        EXPECT_EQ(status.value, QStringView(c.value)) << QStringView(c.line).toString().toStdString();
    }
}

TEST(BridgeLines, OnlyTheExactTextZeroMeansNoFollowedRun)
{
    for (const char16_t *line :
         {u"*activeRunId=0", u"*activeRunId=00", u"*activeRunId= 0", u"*activeRunId="}) {
        const BridgeStatusLine status = readStatusLine(QStringView(line));
        // Only the first line is expected to hold: "00", " 0" and an empty value are not taken as
        // zero, so the text is compared and not converted to a number.
        EXPECT_EQ(followsNoRun(status.value), QStringView(line) == u"*activeRunId=0")
            << QStringView(line).toString().toStdString();
    }
}

TEST(BridgeLines, ReadsBothHelperStatusesOfOneLine)
{
    // One line can carry both statuses. Each value ends at the next star or at the line end and is
    // trimmed, so " a " becomes "a" and "b\r\n" becomes "b".
    const QStringView both = u"*OdranStatus= a *OdranStatus2=b\r\n";
    // The "-" stands in for a missing key, which keeps it apart from a key with an empty value.
    EXPECT_EQ(helperStatusValue(both, OdranStatusKey).value_or(u"-"), u"a");
    EXPECT_EQ(helperStatusValue(both, OdranStatus2Key).value_or(u"-"), u"b");

    const std::optional<QStringView> atEnd = helperStatusValue(u"*OdranStatus=", OdranStatusKey);
    ASSERT_TRUE(atEnd.has_value());
    EXPECT_TRUE(atEnd->isEmpty());
    // OdranStatus2 must not be found under the shorter key, or the telemetry status would be read
    // as the timing one.
    EXPECT_FALSE(helperStatusValue(u"*OdranStatus2=RECEIVING", OdranStatusKey).has_value());

    EXPECT_TRUE(isServerConnected(u"RECEIVING"));
    EXPECT_FALSE(isServerConnected(u"Connection Status"));
    EXPECT_FALSE(isServerConnected(u""));
}

TEST(BridgeLines, CutsNamesAsGetNextTokenDoes)
{
    struct Case
    {
        const char16_t *source;
        char delimiter;
    };
    const Case cases[] = {
        {u"a.b", '.'},        {u"\"a.b\".c", '.'}, {u"\"a.b\"", '.'},
        {u"\"open.end", '.'}, {u"\"ab\"c.d", '.'}, {u"abc", '.'},
        {u"", '.'},           {u".", '.'},         {u"Type:{\"x\":1}", ':'},
        {u"\"T:y\":{}", ':'}, {u"\"\".x", '.'},
    };
    for (const Case &c : cases) {
        // GetNextToken cuts the token off the string it is given, so expectedRest holds the
        // remainder afterwards. Both the token and the remainder must agree with the view version,
        // including for unclosed quotes and an empty source.
        QString expectedRest = QString::fromUtf16(c.source);
        const QString expected = GetNextToken(QString(QLatin1Char(c.delimiter)), expectedRest);
        QStringView rest(c.source);
        const QStringView name = cutBridgeName(QLatin1Char(c.delimiter), rest);
        EXPECT_EQ(name, expected) << QStringView(c.source).toString().toStdString();
        EXPECT_EQ(rest, expectedRest) << QStringView(c.source).toString().toStdString();
    }
}

TEST(BridgeLines, CutsRecordAndCollectionLines)
{
    const BridgeRecordText record = cutRecordLine(u"+GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":5}");
    EXPECT_EQ(record.type, u"HeartBeat");
    EXPECT_EQ(record.json, u"{\"TimeOfDay\":5}");
    EXPECT_TRUE(isRecordJson(record.json));

    // The sign may be "+" or "*". Only the colon after the type name separates; the one inside
    // "x:y" stays in the JSON.
    const BridgeRecordText collection = cutRecordLine(u"*GaskornSchema.Types.Lap:{\"a\":\"x:y\"}");
    EXPECT_EQ(collection.type, u"Lap");
    EXPECT_EQ(collection.json, u"{\"a\":\"x:y\"}");

    // An empty list without braces is no record.
    const BridgeRecordText emptyList = cutRecordLine(u"+GaskornSchema.Types.Lap:[]");
    EXPECT_EQ(emptyList.type, u"Lap");
    EXPECT_FALSE(isRecordJson(emptyList.json));

    // Without a colon the type takes the rest and no JSON is left.
    const BridgeRecordText cut = cutRecordLine(u"+GaskornSchema.Types.Lap");
    EXPECT_EQ(cut.type, u"Lap");
    EXPECT_TRUE(cut.json.isEmpty());
    // A sign alone gives an empty type.
    EXPECT_TRUE(cutRecordLine(u"+").type.isEmpty());
}

TEST(BridgeLines, CutsDataSetSeriesAndObjectTypeValues)
{
    const BridgeStatusLine dataSets = readStatusLine(
        u"*DATASETS=GaskornSchema.Types.Collections.DataSet.List:[{\"Code\":\"A\"},{\"Code\":\"B\"}]");
    EXPECT_EQ(dataSets.key, BridgeStatusKey::DataSets);
    // The JSON follows five names: four separated by dots and the fifth ended by the colon.
    EXPECT_EQ(cutCollectionJson(dataSets.value), u"[{\"Code\":\"A\"},{\"Code\":\"B\"}]");

    // A quoted part may hold the delimiter.
    EXPECT_EQ(cutCollectionJson(u"a.\"b.c\".d.e.List:{\"Id\":1}"), u"{\"Id\":1}");
    // Too few parts leave nothing.
    EXPECT_TRUE(cutCollectionJson(u"a.b:{}").isEmpty());

    const BridgeStatusLine series = readStatusLine(u"*SERIES=s.n.c.x.Series:{\"Id\":11}");
    EXPECT_EQ(series.key, BridgeStatusKey::Series);
    EXPECT_EQ(cutCollectionJson(series.value), u"{\"Id\":11}");

    const BridgeStatusLine objectType = readStatusLine(u"*OBJECTTYPES=GaskornSchema.Lap");
    EXPECT_EQ(objectType.key, BridgeStatusKey::ObjectTypes);
    // The second dot-separated name is the type; further names are dropped and a single name gives
    // an empty result.
    EXPECT_EQ(cutObjectTypeName(objectType.value), u"Lap");
    EXPECT_EQ(cutObjectTypeName(u"GaskornSchema.Lap.Extra"), u"Lap");
    EXPECT_TRUE(cutObjectTypeName(u"GaskornSchema").isEmpty());
}

TEST(BridgeLines, ReadsBurstStartsWithTheirTotals)
{
    struct Case
    {
        const char16_t *comment;
        std::optional<BridgeBurst> kind;
        int total;
    };
    // nullopt means the comment starts no burst, while a total of -1 means a burst whose count
    // could not be read. A total of 0 is a valid count and must stay distinct from -1. In the last
    // row Weather wins over Laps, and the text before it, "2 Laps.", is no number.
    const Case cases[] = {
        {u"#Comment Sending 12 SectionTimes.", BridgeBurst::SectionTimes, 12},
        {u"#Comment Sending twelve SectionTimes.", BridgeBurst::SectionTimes, -1},
        {u"#Comment Sending 0 LineCrossings.", BridgeBurst::LineCrossings, 0},
        {u"#Comment Sending 4 Weather.", BridgeBurst::Weather, 4},
        {u"#Comment Sending 40 Laps.", BridgeBurst::Laps, 40},
        {u"#Comment Sending 3 PitStops.", BridgeBurst::PitStops, 3},
        {u"#Comment Sending 99999999999 Laps.", BridgeBurst::Laps, -1}, // no 32-bit number
        {u"12:00 #Comment Sending 7 Laps.", BridgeBurst::Laps, -1},     // the time stays in the count
        {u"#Comment Sending 5 Teams.", std::nullopt, 0},
        // The first kind named wins, in the order SectionTimes, LineCrossing, Weather, Laps, PitStops.
        {u"#Comment Sending 2 Laps. Weather", BridgeBurst::Weather, -1},
    };
    for (const Case &c : cases) {
        const std::optional<BridgeBurstStart> start = readBurstStart(QStringView(c.comment));
        // Asserted, because the checks below read *c.kind, which must hold a value whenever start
        // does.
        ASSERT_EQ(start.has_value(), c.kind.has_value()) << QStringView(c.comment).toString().toStdString();
        if (start) {
            EXPECT_EQ(start->kind, *c.kind) << QStringView(c.comment).toString().toStdString();
            EXPECT_EQ(start->total, c.total) << QStringView(c.comment).toString().toStdString();
        }
    }
    EXPECT_EQ(burstSentMarker(BridgeBurst::LineCrossings), u"LineCrossings sent");
    EXPECT_EQ(burstSentMarker(BridgeBurst::Laps), u"Laps sent");
}

TEST(BridgeRecordTypes, RoutesTypesByExactNameUnderTheirSwitches)
{
    TOdranMessageTypes allOff;
    // Goes through the table of member pointers, so a switch listed there later is turned off here
    // too.
    for (const OdranMessageTypeField &field : odranMessageTypeFields())
        allOff.*field.field = false;
    TOdranMessageTypes onlyMessageOff;
    onlyMessageOff.RCMessage = false;

    const BridgeRecordType *heartBeat = findBridgeRecordType(u"HeartBeat");
    ASSERT_NE(heartBeat, nullptr);
    // HeartBeat has no switch of its own and passes even with the listed ones off.
    EXPECT_TRUE(passesFilters(*heartBeat, allOff));

    const BridgeRecordType *message = findBridgeRecordType(u"Message");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(passesFilters(*message, onlyMessageOff));
    EXPECT_TRUE(passesFilters(*message, TOdranMessageTypes()));

    const BridgeRecordType *list = findBridgeRecordType(u"BaseTelemetryList");
    ASSERT_NE(list, nullptr);
    // The list type shares the switch of the single BaseTelemetry record.
    EXPECT_EQ(list->filter, &TOdranMessageTypes::BaseTelemetry);

    // An unknown name gives a null pointer, so callers must test for it. Matching is by case:
    // "lap" is not "Lap".
    for (const char16_t *ignored : {u"lap", u"LocalYellow", u"RacePass", u"MarshalSection", u""})
        EXPECT_EQ(findBridgeRecordType(QStringView(ignored)), nullptr)
            << QStringView(ignored).toString().toStdString();

    // Pins the number of switches and both ends of their order; adding or moving one means
    // changing these lines.
    EXPECT_EQ(odranMessageTypeFields().size(), 34u);
    EXPECT_EQ(odranMessageTypeFields().front().key, QLatin1StringView("Competitor"));
    EXPECT_EQ(odranMessageTypeFields().back().key, QLatin1StringView("TelevisionTelemetry"));
}
