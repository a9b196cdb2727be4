/*
 * Builds small JSON trees by hand or parses them, turns them into text and compares the result
 * character by character. The tests cover layout, string escapes, number formats and independence
 * from the locale. Only the last test touches state shared by the whole program, the separators
 * and the default locale, and it puts both back.
 */
#include "bridge/json/JsonTestSupport.h"
#include "bridge/json/JsonText.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonObject.h"
#include "platform/FormatSettings.h"
#include "support/BridgeRecordTexts.h"

#include <QLocale>
#include <atomic>
#include <limits>
#include <thread>

TEST(JsonWriter, IndentsWithCrLfLineEnds)
{
    TJsonObject object;
    // SetArray hands back a reference to the array inside the object, so the appends below change
    // the object's own tree.
    TJsonArray &a = object.SetArray("a", 0);
    a.AppendNumber(1);
    a.AppendNumber(2);
    object.SetObject("b");
    EXPECT_EQ(object.ToString(true, false, 2), "{\r\n"
                                               "  \"a\": [\r\n"
                                               "    1,\r\n"
                                               "    2\r\n"
                                               "  ],\r\n"
                                               "  \"b\": {\r\n"
                                               "  }\r\n"
                                               "}");
    // With the second argument true the indent is made of tabs: one per level here, so the array's
    // elements get two.
    EXPECT_EQ(object.ToString(true, true, 1),
              "{\r\n\t\"a\": [\r\n\t\t1,\r\n\t\t2\r\n\t],\r\n\t\"b\": {\r\n\t}\r\n}");
    EXPECT_EQ(object.ToString(), R"({"a":[1,2],"b":{}})");
    EXPECT_EQ(TJsonArray().ToString(true, false, 4), "[\r\n]");
    // TJsonArray(1) starts with one unset element, which is written as null. Clone returns a new
    // tree that JsonPtr then owns.
    EXPECT_EQ(JsonPtr(TJsonArray(1).Clone())->ToUtf8(true, false, 2), "[\r\n  null\r\n]");
}

TEST(JsonWriter, EscapesOnlyControlCharactersQuoteAndBackslash)
{
    TJsonArray array;
    array.AppendString(QStringLiteral("\"\\/\x01"));
    array.AppendString(QStringLiteral("\b\t\n\f\r\x1f\x7f"));
    array.AppendString(QStringLiteral(u"\u00e9\u20ac\U0001F3C1"));
    EXPECT_EQ(array.GetAt(0).ToString(), R"("\"\\/\u0001")");
    EXPECT_EQ(array.GetAt(1).ToString(), QStringLiteral("\"\\b\\t\\n\\f\\r\\u001F\x7f\""));
    EXPECT_EQ(array.GetAt(2).ToString(), QStringLiteral(u"\"\u00e9\u20ac\U0001F3C1\""));

    TJsonObject object;
    object.SetNumber(QStringLiteral("na\"me"), 1);
    EXPECT_EQ(object.ToString(), R"({"na\"me":1})");
}

TEST(JsonWriter, NumbersAreWrittenWithFifteenSignificantDigits)
{
    // The switch to an exponent is pinned from both sides: 0.0001 stays plain while 0.00001
    // becomes 1E-5, and fifteen nines stay plain while 1e15 becomes 1E15. JSON has no literal for
    // infinity or NaN, so they become null.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {100, "100"},
        {123.4, "123.4"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {0.00012, "0.00012"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-2.5e-7, "-2.5E-7"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {9999999999999999.0, "1E16"},
        {123456789012345678.0, "1.23456789012346E17"},
        {17150214426781234.0, "1.71502144267812E16"},
        {218.734, "218.734"},
        {1e-300, "1E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonNumberToText(c.value), c.text) << c.text;
}

// The bridge writes on its message threads while the main thread formats numbers its users' way.
TEST(JsonWriter, TextIsTheSameUnderACommaLocaleWhileAnotherThreadWrites)
{
    const QByteArray record = BridgeResultsText();
    // Written before the separators and the locale start to change, so it can serve as the
    // reference for both threads.
    const QString expected = ParseJson(record)->ToString(true, false, 2);
    std::atomic<bool> differed = false;
    std::atomic<bool> running = true;
    std::thread other([&] {
        TJsonParser parser;
        while (running) {
            if (parser.ParseUtf8(record)->ToString(true, false, 2) != expected)
                differed = true;
        }
    });
    const FormatSettings::Separators saved = FormatSettings::current();
    const QLocale savedLocale;
    for (int i = 0; i < 200; ++i) {
        FormatSettings::setDecimalSeparator(i % 2 ? u',' : u'.');
        QLocale::setDefault(QLocale(i % 2 ? QLocale::German : QLocale::English));
        // EXPECT carries on after a failure. An ASSERT would leave the test with the thread still
        // joinable, and its destructor would end the program.
        EXPECT_EQ(ParseJson(record)->ToString(true, false, 2), expected);
        EXPECT_EQ(JsonNumberToText(-1234.5), "-1234.5");
    }
    // Must come before the join, since the other thread loops until it sees this.
    running = false;
    other.join();
    FormatSettings::set(saved);
    QLocale::setDefault(savedLocale);
    EXPECT_FALSE(differed);
    EXPECT_TRUE(expected.contains(u"\"AverageSpeed\": 212.3456,"));
}
