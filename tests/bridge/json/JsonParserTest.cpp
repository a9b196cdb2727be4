/*
 * Checks what the parser accepts, what it makes of each kind of value and where it places an
 * error. Most tests go through ParseJson with UTF-8 bytes and compare either the resulting value
 * or the full error message. The later ones use a TJsonParser directly to read streams, files and
 * text in an eight-bit code page, and to show that one parser can be used again after an error.
 * Row, column and nesting depth start anew with each text.
 */
#include "bridge/json/JsonTestSupport.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonObject.h"
#include "bridge/json/TJsonString.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

QString parseError(const QByteArray &utf8)
{
    return JsonErrorOf([&] { ParseJson(utf8); });
}

QString parsedString(QByteArrayView utf8)
{
    // AsString fails for any other kind, so a wrongly parsed text cannot pass unnoticed. The tree
    // is a temporary that is gone after this statement, so the string is returned by value.
    return ParseJson(utf8)->AsString();
}

double parsedNumber(QByteArrayView utf8)
{
    return ParseJson(utf8)->AsNumber();
}

} // namespace

TEST(JsonParser, BrokenTextsFailWithRowColumnAndReason)
{
    // Rows and columns count from 1. A carriage return, a line feed or the two as a pair end one
    // row, so \n\n\r\n\r makes four row ends and puts x in row 5. A tab moves on to the next of
    // the columns 9, 17 and so on: in "[1,\t\t x]" the tabs lead from column 4 to 9 and 17, and
    // the blank puts x at 18.
    const struct
    {
        // A wrong word is reported whole and at its start, so nulls and NULL both point to column
        // 1. A missing digit is reported where it should have stood: 1.e5 fails at column 3. A
        // huge exponent is reported at the start of its number. That error is for the exponent
        // itself; 1e400 is merely too large for a double and is read as infinity in a later test.
        QByteArray text;
        const char *message;
    } cases[] = {
        {"", "Error at 1, 1: No JSON value found"},
        {"   ", "Error at 1, 4: No JSON value found"},
        {"1 2", "Error at 1, 3: Unexpected character"},
        {"{} x", "Error at 1, 4: Unexpected character"},
        {"[1,]", "Error at 1, 4: Incorrect value "},
        {"[1,,2]", "Error at 1, 4: Incorrect value "},
        {"[1", "Error at 1, 3: ']' expected"},
        {"[1 2]", "Error at 1, 4: ']' expected"},
        {"Nul", "Error at 1, 1: Incorrect value Nul"},
        {"NULL", "Error at 1, 1: Incorrect value NULL"},
        {"nulls", "Error at 1, 1: Incorrect value nulls"},
        {"[True]", "Error at 1, 2: Incorrect value True"},
        {"true-1", "Error at 1, 5: Unexpected character"},
        {"01", "Error at 1, 2: Unexpected character"},
        {"1.", "Error at 1, 3: Digit expected"},
        {"1.e5", "Error at 1, 3: Digit expected"},
        {"1e", "Error at 1, 3: Digit expected"},
        {"1e+", "Error at 1, 4: Digit expected"},
        {"-", "Error at 1, 2: Number expected"},
        {"-x", "Error at 1, 2: Number expected"},
        {"[-.5]", "Error at 1, 3: Number expected"},
        {"+1", "Error at 1, 1: Incorrect value +1"},
        {"1e2147483648", "Error at 1, 1: Number out of range"},
        {"[0, -2.5e99999999999]", "Error at 1, 5: Number out of range"},
        {R"("a\xb")", "Error at 1, 3: Incorrect escape sequence"},
        {R"("\u12g4")", "Error at 1, 6: Hexadecimal digit expected"},
        {R"("\u12)", "Error at 1, 6: Hexadecimal digit expected"},
        {R"("abc)", "Error at 1, 5: Unterminated string"},
        {R"("abc\)", "Error at 1, 6: Unterminated string"},
        {"{1:2}", "Error at 1, 2: String expected"},
        {R"({"a":1,})", "Error at 1, 8: String expected"},
        {R"({"a" 1})", "Error at 1, 6: ':' expected"},
        {R"({"a":1)", "Error at 1, 7: '}' expected"},
        {R"({"a":1]})", "Error at 1, 7: '}' expected"},
        {"[1,\r\n x]", "Error at 2, 2: Incorrect value x"},
        {"[1,\n x]", "Error at 2, 2: Incorrect value x"},
        {"[1,\r x]", "Error at 2, 2: Incorrect value x"},
        {"[1,\n\n\r\n\r x]", "Error at 5, 2: Incorrect value x"},
        {"\tx", "Error at 1, 9: Incorrect value x"},
        {"ab\t\tx", "Error at 1, 1: Incorrect value ab"},
        {"[1,\t\t x]", "Error at 1, 18: Incorrect value x"},
        {"\nx", "Error at 2, 1: Incorrect value x"},
        {"\xEF\xBB\xBF  x", "Error at 1, 3: Incorrect value x"},   // the mark is no column
        {"[\xFF]", "Error at 1, 2: Incorrect value \xEF\xBF\xBD"}, // invalid UTF-8 outside a string
        {"\xEF\xBB\xBF\xEF\xBB\xBF",
         "Error at 1, 1: Incorrect value \xEF\xBB\xBF"}, // only one mark is dropped
        {"\xEF\xBB\xBF", "Incorrect UTF-8 encoding"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseError(c.text), QString::fromUtf8(c.message)) << c.text.toStdString();
}

TEST(JsonParser, ReadsValuesOfEveryKind)
{
    // A single value is a complete text; it need not be inside an array or object.
    EXPECT_EQ(parsedNumber("42"), 42);
    EXPECT_EQ(parsedString(R"( "top" )"), "top");
    EXPECT_TRUE(ParseJson("true")->AsBoolean());
    // One UTF-8 byte order mark before the text is skipped.
    EXPECT_EQ(ParseJson("\xEF\xBB\xBF[1]")->GetElementCount(), 1);

    // Blanks, tabs and line ends are allowed around each token, and the compact text written
    // afterwards has none of them.
    const JsonPtr root = ParseJson(" {\r\n\t\"a\" : [ 1 , true , null , { } , [ ] ] , \"b\":\"\"} ");
    EXPECT_EQ(root->ToString(), R"({"a":[1,true,null,{},[]],"b":""})");
    // Members stay in text order, duplicates included.
    EXPECT_EQ(ParseJson(R"({"z":1,"a":2,"z":3})")->ToString(), R"({"z":1,"a":2,"z":3})");
}

TEST(JsonParser, StringsKeepWhatTheyHold)
{
    // Raw literals pass their backslashes on, so the parser has to decode the escapes; ordinary
    // literals such as the first one place the byte itself in the text. The results are compared
    // as UTF-16 units, which is why even a lone surrogate can be checked.
    const struct
    {
        QByteArray text;
        QString value;
    } cases[] = {
        {"\"a\tb\x01\"", QStringLiteral("a\tb\x01")}, // raw control characters are kept
        {R"("\u00e9\u00E9")", QStringLiteral(u"\u00e9\u00e9")},
        {R"("\ud83c\udfc1")", QStringLiteral(u"\U0001F3C1")},           // a pair is two escapes in a row
        {R"("x\ud800y")", QString(QChar(u'x')) + QChar(0xD800) + u'y'}, // a lone surrogate stays
        {R"("\"\\\/\b\f\n\r\t")", QStringLiteral("\"\\/\b\f\n\r\t")},
        {"\"J\xC3\xBCrgen\"", QStringLiteral(u"J\u00fcrgen")},
        {"\"a\xFF"
         "b\"",
         QStringLiteral(u"a\ufffdb")}, // invalid UTF-8 inside a string
        {R"("")", QString()},
        {R"("run \"one\" then \"two\"")", QStringLiteral("run \"one\" then \"two\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsedString(c.text), c.value) << c.text.toStdString();
}

// Numbers are read correctly rounded, beyond the range of a double as infinity or zero.
TEST(JsonParser, NumbersAreReadCorrectlyRounded)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Digits and exponent are weighed together, not the exponent alone: 0.0000000001e318 is 1e-10
    // times 1e318, which is 1e308 and fits in a double. In the same way 0e99999 stays zero.
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"0.5", 0.5},
        {"0.1", 0.1},
        {"1e-2", 0.01},
        {"1E11", 1e11},
        {"1e+11", 1e11},
        {"-12.75e1", -127.5},
        {"17150214426781234", 17150214426781234.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0.000000000000000000000000000001234", 1.234e-30},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"4.9e-324", 4.9e-324},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0},
        {"0e99999", 0},
        {"0.0000000001e318", 1e308},
        {"100000000000000000000e-400", 0},
    };
    // The comparison is exact on purpose, as a result off by one in the last binary digit would
    // not be correctly rounded.
    for (const auto &c : cases)
        EXPECT_EQ(parsedNumber(c.text), c.value) << c.text;

    const double negativeZero = parsedNumber("-0");
    EXPECT_EQ(negativeZero, 0);
    // -0 and 0 compare equal, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(negativeZero));
    // 5000 sevens scaled by 10 to the power -4990 leave 5000 - 4990 = 10 digits before the point.
    // The digits after the tenth decimal place are far too small to change the double, so the
    // short number must give the same value.
    EXPECT_EQ(parsedNumber(QByteArray(QByteArray(5000, '7') + "e-4990")),
              parsedNumber("7777777777.7777777777"));
}

TEST(JsonParser, NestingIsBoundedAt64Levels)
{
    // The stated return type forces a QByteArray. If Qt's string builder is switched on, the +
    // gives an expression that refers to its operands, and those are gone once the lambda returns.
    const auto nested = [](int depth) -> QByteArray {
        return QByteArray(depth, '[') + QByteArray(depth, ']');
    };
    EXPECT_EQ(ParseJson(nested(64))->ToString(), QString::fromLatin1(nested(64)));
    EXPECT_EQ(parseError(nested(65)), "Error at 1, 65: Nesting too deep");
    // Each {"a":[ has 6 characters and opens two levels. 32 of them make 64 levels in 192
    // characters, so the brace at column 193 opens level 65: objects and arrays count alike.
    EXPECT_EQ(parseError(QByteArray(R"({"a":[)").repeated(32) + "{"), "Error at 1, 193: Nesting too deep");
    // A hostile line of brackets fails at the bound instead of exhausting the stack.
    EXPECT_EQ(parseError(QByteArray(1 << 20, '[')), "Error at 1, 65: Nesting too deep");
}

TEST(JsonParser, ReadsFilesStreamsAndTheEightBitCodePage)
{
    TJsonParser parser;
    // The bytes are read as in code page 1252, where 0x80 is the euro sign, 0xE9 an e with acute
    // and 0x9A an s with caron. As UTF-8 they would be invalid.
    EXPECT_EQ(parser.ParseAnsi("[\"\x80 \xE9\x9A\"]")->GetStringValueAt(0),
              QStringLiteral(u"\u20ac \u00e9\u0161"));

    QBuffer buffer;
    buffer.setData(R"(ignored["from here"])");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The word before the bracket has 7 bytes. Reading starts at the current position of the
    // stream, so the caller can place a text after other data.
    buffer.seek(7);
    EXPECT_EQ(parser.ParseUtf8(buffer)->GetStringValueAt(0), "from here");

    const QTemporaryDir dir;
    const QString utf8File = dir.filePath("record.json");
    const QString ansiFile = dir.filePath("record-ansi.json");
    JsonPtr written = parser.Parse(uR"({"Name":"S\u00e3o Paulo","Laps":[1,2]})");
    written->ToUtf8File(utf8File, true);
    EXPECT_EQ(parser.ParseUtf8File(utf8File)->ToString(), written->ToString());
    {
        // The block closes the file, which writes out its buffer, before the parser opens it
        // again.
        QFile file(ansiFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"Name\":\"S\xE3o Paulo\"}");
    }
    EXPECT_EQ(parser.ParseAnsiFile(ansiFile)->GetStringValue("Name", {}), QStringLiteral(u"S\u00e3o Paulo"));

    // Files that cannot be opened raise JsonFileError, both for reading and for writing. The
    // writer does not create missing folders.
    EXPECT_THROW(parser.ParseUtf8File(dir.filePath("missing.json")), JsonFileError);
    EXPECT_THROW(written->ToUtf8File(dir.filePath("no/such/folder/out.json")), JsonFileError);
}

// One parser reads many texts; a failure leaves it ready for the next.
TEST(JsonParser, ParserIsReusedAfterAFailure)
{
    TJsonParser parser;
    // This failure leaves four arrays open, and the next one breaks off inside a string just after
    // an escape. Neither the depth nor the half-read string may carry over into the parse that
    // follows.
    EXPECT_THROW(parser.Parse(u"[[[[x"), EJsonError);
    EXPECT_THROW(parser.Parse(u"\"a\\n"), EJsonError);
    EXPECT_EQ(parser.Parse(u"[\"a\\nb\",\"c\"]")->ToString(), R"(["a\nb","c"])");
    EXPECT_EQ(JsonErrorOf([&] { parser.Parse(u"\n\n  ?"); }), "Error at 3, 3: Incorrect value ?");
}
