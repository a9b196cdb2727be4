/*
 * Reads a value back by the type it holds and classes texts by their first character. A getter
 * asked for a type that is not held gives an empty text or 0 instead of throwing, so kind() has to
 * tell a real 0 from a text.
 */
#include "CellValue.h"

#include <QLocale>

QString CellValue::text() const
{
    const QString *text = std::get_if<QString>(&m_value);
    return text ? *text : QString();
}

qint32 CellValue::integer() const
{
    const qint32 *integer = std::get_if<qint32>(&m_value);
    return integer ? *integer : 0;
}

double CellValue::number() const
{
    switch (kind()) {
    case Kind::Integer:
        return std::get<qint32>(m_value);
    case Kind::Double:
        return std::get<double>(m_value);
    case Kind::Text:
        break;
    }
    return 0;
}

bool CellValue::isFormula() const
{
    return kind() == Kind::Text && text().startsWith(QLatin1Char('='));
}

bool CellValue::isLiteralText() const
{
    return kind() == Kind::Text && text().startsWith(QLatin1Char('\''));
}

// Drops one apostrophe: '007 is entered as 007. A formula keeps its "=".
QString CellValue::enteredText() const
{
    return isLiteralText() ? text().mid(1) : text();
}

QString CellValue::describe() const
{
    switch (kind()) {
    case Kind::Integer:
        return QStringLiteral("integer %1").arg(integer());
    case Kind::Double:
        // Uses the fewest digits that still read back as the same double.
        return QStringLiteral("double %1").arg(number(), 0, 'g', QLocale::FloatingPointShortest);
    case Kind::Text:
        break;
    }
    return QStringLiteral("text \"%1\"").arg(text());
}
