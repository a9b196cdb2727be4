#pragma once

#include <QString>
#include <QtGlobal>
#include <variant>

// One value put into a cell: a text, a 32-bit integer or a double. A text starting "=" is a formula, one
// starting "'" the literal text after the apostrophe; any other text is entered as if typed, so the
// spreadsheet turns number and time texts into numbers.
class CellValue
{
public:
    enum class Kind { Text, Integer, Double };

    CellValue(const QString &text)
        : m_value(text)
    {
    }
    CellValue(qint32 integer)
        : m_value(integer)
    {
    }
    CellValue(double number)
        : m_value(number)
    {
    }

    Kind kind() const { return Kind(m_value.index()); }
    // The text as given; empty for a number.
    QString text() const;
    qint32 integer() const;
    // The number of an integer or a double; 0 for a text.
    double number() const;

    bool isFormula() const;
    bool isLiteralText() const;
    // A text as it goes into the cell: without the apostrophe of a literal text.
    QString enteredText() const;
    // "text \"83.456\"", "integer 3", "double 95.123": for logs and test messages.
    QString describe() const;

    friend bool operator==(const CellValue &, const CellValue &) = default;

private:
    std::variant<QString, qint32, double> m_value;
};
