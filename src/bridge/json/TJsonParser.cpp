/*
 * Turns JSON text into a tree of values by recursive descent. The byte, stream and file entry
 * points decode to UTF-16 and end in the one Parse, which sets the shared cursor to the start of
 * the text and reads a single root value. ReadValue picks a reader by the first character, and the
 * array and object readers call it again for their contents. A reader leaves the cursor just past
 * what it consumed, so the next one continues there. Syntax errors go through fail, which throws,
 * so a partial tree is not returned.
 */
#include "bridge/json/TJsonParser.h"

#include "bridge/json/JsonErrors.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonLiteral.h"
#include "bridge/json/TJsonNumber.h"
#include "bridge/json/TJsonObject.h"
#include "bridge/json/TJsonString.h"
#include "platform/TextDecoding.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Records nest three deep; the bound keeps a hostile line of brackets from exhausting the stack.
constexpr int MaxDepth = 64;
// Arrays start with room for this many elements and double.
constexpr size_t FirstCapacity = 16;
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw JsonFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    return file.readAll();
}

} // namespace

// Empty input passes through to Parse, which refuses it as having no value. Input that had bytes
// but decodes to no characters, such as a mark alone, is refused here as badly encoded.
JsonPtr TJsonCustomParser::ParseUtf8(QByteArrayView utf8)
{
    QByteArrayView bytes = utf8;
    if (bytes.startsWith(QByteArrayView(Utf8ByteOrderMark)))
        bytes = bytes.sliced(Utf8ByteOrderMark.size());
    // Only the one mark is dropped: a second is a character of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Parse works on a view of this string, so it must live until Parse has returned.
    const QString text = decoder.decode(bytes);
    if (!utf8.isEmpty() && text.isEmpty())
        throw EJsonError(QStringLiteral("Incorrect UTF-8 encoding"));
    return Parse(text);
}

JsonPtr TJsonCustomParser::ParseUtf8(QIODevice &stream)
{
    return ParseUtf8(stream.readAll());
}

JsonPtr TJsonCustomParser::ParseUtf8File(const QString &fileName)
{
    return ParseUtf8(readFile(fileName));
}

JsonPtr TJsonCustomParser::ParseAnsi(QByteArrayView ansi)
{
    return Parse(DecodeWindows1252(ansi));
}

JsonPtr TJsonCustomParser::ParseAnsi(QIODevice &stream)
{
    return ParseAnsi(stream.readAll());
}

JsonPtr TJsonCustomParser::ParseAnsiFile(const QString &fileName)
{
    return ParseAnsi(readFile(fileName));
}

// Keeps a pointer into the text, not a copy: the characters must outlive the parse. After it the
// pointer is stale until the next reset replaces it.
void TJsonCustomParser::reset(QStringView text)
{
    m_chars = text.utf16();
    m_length = text.size();
    m_position = 0;
}

void TJsonCustomParser::SkipWhitespace()
{
    while (!IsEnd() && IsWhitespace(CurrentChar()))
        Advance();
}

bool TJsonCustomParser::IsStructural(char16_t c)
{
    return c == u',' || c == u':' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

// Consumes the character only when it is a digit, so on failure the cursor still stands on the
// offending character and the error names its place. For example, B and b both give 11.
int TJsonCustomParser::ReadHexDigit()
{
    if (!IsEnd()) {
        const char16_t c = CurrentChar();
        int digit = -1;
        if (IsDigit(c))
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        if (digit >= 0) {
            Advance();
            return digit;
        }
    }
    fail(QStringLiteral("Hexadecimal digit expected"), m_position);
}

// The end of the text counts as a mismatch, so callers may leave their loops at the end and let
// this report the missing bracket.
void TJsonCustomParser::Expect(char16_t c)
{
    if (IsEnd() || CurrentChar() != c)
        fail(u'\'' + QChar(c) + QStringLiteral("' expected"), m_position);
    Advance();
}

// Row and column are worked out here by scanning again from the start, so the readers need to keep
// only an index and pay nothing for lines while the text is good.
void TJsonCustomParser::fail(const QString &reason, qsizetype position) const
{
    position = std::min(position, m_length);
    qsizetype row = 1;
    qsizetype column = 1;
    for (qsizetype i = 0; i < position; ++i) {
        switch (m_chars[i]) {
        case u'\t':
            // Goes to the next tab stop: column 3 becomes 3 - 2 + 8 = 9, and column 9 becomes 17.
            column = column - (column - 1) % 8 + 8;
            break;
        case u'\r':
            ++row;
            column = 1;
            break;
        case u'\n':
            // In a CR LF pair the CR has already started the new row, so the LF adds none.
            if (i == 0 || m_chars[i - 1] != u'\r') {
                ++row;
                column = 1;
            }
            break;
        default:
            ++column;
        }
    }
    throw EJsonError(QStringLiteral("Error at ") + QString::number(row) + QStringLiteral(", ") +
                     QString::number(column) + QStringLiteral(": ") + reason);
}

JsonPtr TJsonParser::Parse(QStringView text)
{
    reset(text);
    // A reader that throws skips its own decrement, so a reused parser must start from zero here.
    m_depth = 0;
    JsonPtr root = ReadValue();
    SkipWhitespace();
    // Exactly one value is allowed: the text "1 2" fails at the 2.
    if (!IsEnd())
        fail(QStringLiteral("Unexpected character"), m_position);
    return root;
}

// Skips whitespace before the value but not after it; the callers skip what follows before they
// look for a comma, a bracket or the end.
JsonPtr TJsonParser::ReadValue()
{
    SkipWhitespace();
    if (IsEnd())
        fail(QStringLiteral("No JSON value found"), m_position);
    switch (CurrentChar()) {
    case u'"':
        return JsonPtr(new TJsonString(ReadString()));
    case u'[':
        return ReadArray();
    case u'{':
        return ReadObject();
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9':
        return JsonPtr(new TJsonNumber(ReadNumber()));
    default:
        return ReadLiteral();
    }
}

// Reads up to whitespace, a structural character, a minus, a quote or the end, so that the error
// can show the whole wrong word. The comparison is exact, so True is refused. A structural
// character in place of a value gives an empty token and fails too, which is how "[1,]" is
// rejected.
JsonPtr TJsonParser::ReadLiteral()
{
    const qsizetype start = m_position;
    while (!IsEnd()) {
        const char16_t c = CurrentChar();
        if (IsWhitespace(c) || IsStructural(c) || c == u'-' || c == u'"')
            break;
        Advance();
    }
    const QStringView token = slice(start, m_position);
    if (token == u"null")
        return JsonNull().Clone();
    if (token == u"true")
        return JsonTrue().Clone();
    if (token == u"false")
        return JsonFalse().Clone();
    fail(QStringLiteral("Incorrect value ") + token.toString(), start);
}

void TJsonParser::enterNesting()
{
    // Tested before counting, so 64 levels pass and the 65th opening bracket fails. The readers
    // call this before stepping over the bracket, so the error points at it.
    if (m_depth == MaxDepth)
        fail(QStringLiteral("Nesting too deep"), m_position);
    ++m_depth;
}

// Expects the cursor on the opening bracket. An empty array skips the loop and reserves nothing.
JsonPtr TJsonParser::ReadArray()
{
    enterNesting();
    Advance();
    SkipWhitespace();
    std::vector<JsonPtr> elements;
    if (!IsEnd() && CurrentChar() != u']') {
        elements.reserve(FirstCapacity);
        for (;;) {
            elements.push_back(ReadValue());
            SkipWhitespace();
            if (IsEnd() || CurrentChar() != u',')
                break;
            Advance();
            SkipWhitespace();
        }
    }
    // The loop stops at whatever is not a comma, so "[1 2]" fails here, at the 2.
    Expect(u']');
    --m_depth;
    return JsonPtr(new TJsonArray(std::move(elements)));
}

JsonPtr TJsonParser::ReadObject()
{
    enterNesting();
    auto object = new TJsonObject;
    // The owner frees the half-built object when a member throws; the plain pointer is kept beside
    // it for appendMember.
    JsonPtr owner(object);
    Advance();
    SkipWhitespace();
    if (!IsEnd() && CurrentChar() != u'}') {
        for (;;) {
            // Anything but a quote fails here, so a comma before the closing brace is refused.
            QString name = ReadString();
            SkipWhitespace();
            Expect(u':');
            SkipWhitespace();
            object->appendMember(std::move(name), ReadValue());
            SkipWhitespace();
            if (IsEnd() || CurrentChar() != u',')
                break;
            Advance();
            SkipWhitespace();
        }
    }
    Expect(u'}');
    --m_depth;
    return owner;
}

// A string without escapes is copied from the text in one piece. At the first escape the method
// turns to m_builder and adds the plain runs between escapes whole: for a\nb it adds a, then
// character 10, then b. One builder serves all strings because each result is copied out before
// another string is read.
QString TJsonParser::ReadString()
{
    if (IsEnd() || CurrentChar() != u'"')
        fail(QStringLiteral("String expected"), m_position);
    Advance();
    qsizetype runStart = m_position;
    bool escaped = false;
    while (!IsEnd()) {
        const char16_t c = CurrentChar();
        if (c == u'"') {
            const QStringView run = slice(runStart, m_position);
            Advance();
            if (!escaped)
                return run.toString();
            m_builder += run;
            // A deep copy: returning m_builder itself would share its buffer, and the next string
            // could not reuse it.
            return QString(m_builder.constData(), m_builder.size());
        }
        if (c != u'\\') {
            Advance();
            continue;
        }
        if (!escaped) {
            m_builder.resize(0);
            escaped = true;
        }
        m_builder += slice(runStart, m_position);
        const qsizetype backslash = m_position;
        Advance();
        // A text that ends right after the backslash is reported as an unterminated string.
        if (IsEnd())
            break;
        const char16_t escape = CurrentChar();
        Advance();
        switch (escape) {
        case u'"':
        case u'/':
        case u'\\':
            m_builder += QChar(escape);
            break;
        case u'b':
            m_builder += QChar(8);
            break;
        case u'f':
            m_builder += QChar(12);
            break;
        case u'n':
            m_builder += QChar(10);
            break;
        case u'r':
            m_builder += QChar(13);
            break;
        case u't':
            m_builder += QChar(9);
            break;
        case u'u': {
            // One UTF-16 code unit: a pair is two escapes in a row, a lone surrogate stays as it is.
            char16_t unit = 0;
            // Four digits, the highest first: 0041 goes through 0, 0, 4 and 4 * 16 + 1 = 65, the
            // letter A.
            for (int i = 0; i < 4; ++i)
                unit = char16_t(unit * 16 + ReadHexDigit());
            m_builder += QChar(unit);
            break;
        }
        default:
            fail(QStringLiteral("Incorrect escape sequence"), backslash);
        }
        runStart = m_position;
    }
    fail(QStringLiteral("Unterminated string"), m_position);
}

double TJsonParser::ReadNumber()
{
    // The token is checked character by character for the error positions, then converted in one piece,
    // correctly rounded.
    const qsizetype start = m_position;
    const bool negative = CurrentChar() == u'-';
    if (negative)
        Advance();
    if (IsEnd())
        fail(QStringLiteral("Number expected"), m_position);
    const qsizetype integerStart = m_position;
    // A leading zero stands alone. For "012" the number ends after the 0, and the caller then
    // meets the 1 where it expects a separator or the end.
    if (CurrentChar() == u'0') {
        Advance();
    } else if (IsDigit(CurrentChar())) {
        while (!IsEnd() && IsDigit(CurrentChar()))
            Advance();
    } else {
        fail(QStringLiteral("Number expected"), m_position);
    }
    const qsizetype integerEnd = m_position;
    const auto readDigits = [this] {
        if (IsEnd() || !IsDigit(CurrentChar()))
            fail(QStringLiteral("Digit expected"), m_position);
        while (!IsEnd() && IsDigit(CurrentChar()))
            Advance();
    };
    if (!IsEnd() && CurrentChar() == u'.') {
        Advance();
        readDigits();
    }
    const qsizetype significandEnd = m_position;
    qint64 exponent = 0;
    if (!IsEnd() && (CurrentChar() == u'e' || CurrentChar() == u'E')) {
        Advance();
        const bool negativeExponent = !IsEnd() && CurrentChar() == u'-';
        if (!IsEnd() && (CurrentChar() == u'+' || CurrentChar() == u'-'))
            Advance();
        const qsizetype exponentStart = m_position;
        readDigits();
        for (qsizetype i = exponentStart; i < m_position; ++i) {
            exponent = exponent * 10 + (m_chars[i] - u'0');
            // Checked at every digit, so the sum cannot overflow 64 bits however long the exponent
            // is. The sign is applied later, so a huge negative exponent is refused as well, not
            // read as zero.
            if (exponent > std::numeric_limits<qint32>::max())
                fail(QStringLiteral("Number out of range"), start);
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    // The token is ASCII now; most fit the buffer on the stack.
    const qsizetype length = m_position - start;
    char shortToken[64];
    std::string longToken;
    char *token = shortToken;
    // A token of exactly 64 characters still fits, since from_chars takes an end pointer and needs
    // no terminator.
    if (length > qsizetype(sizeof shortToken)) {
        longToken.resize(size_t(length));
        token = longToken.data();
    }
    for (qsizetype i = 0; i < length; ++i)
        token[i] = char(m_chars[start + i]);
    double value = 0;
    if (std::from_chars(token, token + length, value).ec == std::errc())
        return value;

    // Beyond the range of a double: infinite when the first significant digit stands at a positive power of
    // ten, else zero.
    qint64 power = integerEnd - integerStart - 1;
    if (m_chars[integerStart] == u'0') {
        power = -1;
        for (qsizetype i = integerEnd + 1; i < significandEnd && m_chars[i] == u'0'; ++i)
            --power;
    }
    // With 1e400 the sum is 0 + 400, so infinity; with 0.5e-400 it is -1 - 400, so zero. The sign
    // is kept, even on zero.
    value = power + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}
