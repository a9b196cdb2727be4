/*
 * Checks the JSON and base64 helpers that turn messages into ASCII text and read them back.
 * Messages are built by chained set calls, serialised, and parsed again to show that nothing is
 * lost. Members are read through typed getters that take a fallback, so the tests pass fallbacks
 * that stand out from a real result.
 */
#include "remote/RemoteJson.h"

#include <QJsonArray>
#include <gtest/gtest.h>

TEST(RemoteJsonTest, WriterKeepsMemberOrderAndWritesAscii)
{
    // The h value is 2^53 + 1, which a double cannot hold, so a writer that went through double
    // would print a different last digit.
    RemoteMessage message = NewCommand(QStringLiteral("fs.list"));
    message.set(QStringLiteral("path"), QStringLiteral("C:\\Données\t\"x\"\u0001\u007f"))
        .set(QStringLiteral("t"), QStringLiteral("cmd"))
        .set(QStringLiteral("id"), 12)
        .set(QStringLiteral("h"), qint64(9007199254740993))
        .set(QStringLiteral("ok"), false)
        .set(QStringLiteral("x"), 0.5)
        .set(QStringLiteral("none"), QJsonValue())
        .set(QStringLiteral("list"), QJsonArray{1, QStringLiteral("€")});
    // Setting a member that exists replaces its value in place: cmd stays first in the output and
    // appears once.
    message.set(QStringLiteral("cmd"), QStringLiteral("fs.drives"));

    EXPECT_EQ(message.toJson(),
              R"({"cmd":"fs.drives","path":"C:\\Donn\u00e9es\t\"x\"\u0001\u007f","t":"cmd","id":12,)"
              R"("h":9007199254740993,"ok":false,"x":0.5,"none":null,"list":[1,"\u20ac"]})");
    EXPECT_EQ(ParseJsonObject(QString::fromLatin1(message.toJson())), message.toObject());
}

TEST(RemoteJsonTest, WriterEscapesCharactersBeyondTheBasicPlaneAsSurrogatePairs)
{
    const QByteArray json = RemoteMessage().set(QStringLiteral("name"), QStringLiteral("🏁")).toJson();
    // U+1F3C1 less 0x10000 is 0xF3C1; its top ten bits give d83c and its low ten bits dfc1.
    EXPECT_EQ(json, R"({"name":"\ud83c\udfc1"})");
    EXPECT_EQ(JsonStr(*ParseJsonObject(QString::fromLatin1(json)), QStringLiteral("name")),
              QStringLiteral("🏁"));
}

TEST(RemoteJsonTest, ParseJsonObjectGivesNothingForAnythingButAnObject)
{
    // Valid JSON of another type, truncated text and trailing content after a complete object all
    // give an empty optional.
    for (const char *text : {"[]", "", "nul", "null", "\"text\"", "12", "{\"a\":", "{} {}"})
        EXPECT_FALSE(ParseJsonObject(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_TRUE(ParseJsonObject(QStringLiteral("{}")).has_value());
    EXPECT_EQ(JsonStr(*ParseJsonObject(QStringLiteral(R"({"n":"Fahrer é"})")), QStringLiteral("n")),
              QStringLiteral("Fahrer é"));
}

TEST(RemoteJsonTest, MembersReadAsTextIntegersAndBooleans)
{
    const QJsonObject object = *ParseJsonObject(QStringLiteral(
        R"({"s":"12","i":-7,"big":9223372036854775807,"h":9007199254740993,"d":2.5,"t":true,"f":false,)"
        R"("T":"TRUE","one":"1","yes":"yes","empty":"","null":null,"o":{},"huge":4294967296})"));
    // A number that does not fit gives the fallback instead of being cut down: 4294967296 reads as
    // -1 through JsonInt, not 0, and 2.5 does not become 2.
    struct Case
    {
        const char *name;
        QString text;
        int integer;
        qint64 integer64;
        bool boolean;
    } const cases[] = {
        {"s", QStringLiteral("12"), 12, 12, false},
        {"i", QStringLiteral("-7"), -7, -7, false},
        {"big", QStringLiteral("9223372036854775807"), -1, Q_INT64_C(9223372036854775807), false},
        {"h", QStringLiteral("9007199254740993"), -1, Q_INT64_C(9007199254740993), false},
        {"huge", QStringLiteral("4294967296"), -1, Q_INT64_C(4294967296), false},
        {"d", QStringLiteral("2.5"), -1, 0, false},
        {"t", QStringLiteral("true"), -1, 0, true},
        {"f", QStringLiteral("false"), -1, 0, false},
        {"T", QStringLiteral("TRUE"), -1, 0, true},
        {"one", QStringLiteral("1"), 1, 1, true},
        {"yes", QStringLiteral("yes"), -1, 0, false},
        {"empty", QString(), -1, 0, true},
        {"null", QStringLiteral("-"), -1, 0, true},
        {"o", QStringLiteral("-"), -1, 0, true},
        {"missing", QStringLiteral("-"), -1, 0, true},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(JsonStr(object, name, QStringLiteral("-")), c.text) << c.name;
        EXPECT_EQ(JsonInt(object, name, -1), c.integer) << c.name;
        EXPECT_EQ(JsonInt64(object, name), c.integer64) << c.name;
        // With true as the fallback, false means the text was present but neither "1" nor "true"
        // in either case tested; empty, null, object and missing members keep the fallback.
        EXPECT_EQ(JsonBool(object, name, true), c.boolean) << c.name;
    }
}

TEST(RemoteJsonTest, Base64RoundTripsEveryByte)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Lengths 1 and 2 need two and one padding characters; 256 bytes make 344 characters, long
    // enough to expose line wrapping.
    for (const QByteArray &data : {QByteArray(), QByteArray("a"), QByteArray("ab"), bytes}) {
        const QString text = BytesToBase64(data);
        EXPECT_FALSE(text.contains(u'\n'));
        EXPECT_EQ(Base64ToBytes(text), data);
    }
    EXPECT_EQ(BytesToBase64("ab"), QStringLiteral("YWI="));
}
