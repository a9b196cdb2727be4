#pragma once

#include "bridge/json/TJson.h"

#include <QByteArrayView>
#include <QStringView>

class QIODevice;

// The state of one parse and the scanning it is made of. A parser reads one text at a time and may be
// reused; two threads parse at once with a parser each. Every entry point returns a whole tree owned by the
// caller or throws EJsonError "Error at row, column: reason" (rows and columns from 1, a TAB moving to the
// next of the columns 1, 9, 17 ...); a failed parse leaves nothing allocated.
class TJsonCustomParser
{
public:
    TJsonCustomParser(const TJsonCustomParser &) = delete;
    TJsonCustomParser &operator=(const TJsonCustomParser &) = delete;
    virtual ~TJsonCustomParser() = default;

    virtual JsonPtr Parse(QStringView text) = 0;
    // UTF-8 with or without a leading byte-order mark; an invalid sequence reads as U+FFFD.
    JsonPtr ParseUtf8(QByteArrayView utf8);
    JsonPtr ParseUtf8(QIODevice &stream); // from its current position to its end
    // Throws JsonFileError when the file cannot be opened.
    JsonPtr ParseUtf8File(const QString &fileName);
    // Text in the program's 8-bit code page, Windows-1252.
    JsonPtr ParseAnsi(QByteArrayView ansi);
    JsonPtr ParseAnsi(QIODevice &stream);
    JsonPtr ParseAnsiFile(const QString &fileName);

protected:
    TJsonCustomParser() = default;

    void reset(QStringView text);
    bool IsEnd() const { return m_position >= m_length; }
    char16_t CurrentChar() const { return m_chars[m_position]; }
    void Advance() { ++m_position; }
    static bool IsWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
    void SkipWhitespace();
    static bool IsStructural(char16_t c);
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    int ReadHexDigit();
    void Expect(char16_t c);
    // Throws the parse error for the reason at that index of the text.
    [[noreturn]] void fail(const QString &reason, qsizetype position) const;

    QStringView slice(qsizetype start, qsizetype end) const
    {
        return QStringView(m_chars + start, end - start);
    }

    // The text being read, for the one parse; the position is the index of the current character.
    const char16_t *m_chars = nullptr;
    qsizetype m_length = 0;
    qsizetype m_position = 0;
};

// JSON as RFC 8259 has it, with this program's choices: members stay in text order with duplicates kept,
// raw control characters and lone surrogates are taken into strings as they stand, numbers are read
// correctly rounded, and nesting deeper than 64 arrays and objects is refused.
class TJsonParser : public TJsonCustomParser
{
public:
    TJsonParser() = default;

    JsonPtr Parse(QStringView text) override;

private:
    JsonPtr ReadValue();
    JsonPtr ReadLiteral();
    JsonPtr ReadArray();
    JsonPtr ReadObject();
    QString ReadString();
    double ReadNumber();
    void enterNesting();

    int m_depth = 0;
    // Strings with escapes are put together here; its buffer is kept from string to string.
    QString m_builder;
};
