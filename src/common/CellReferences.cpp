/*
 * Converts between column numbers and spreadsheet letters, and takes the row out of a cell
 * reference. The letters count in base 26 without a zero digit, which is why both directions shift
 * by one.
 */
#include "common/CellReferences.h"

#include "common/AsciiCase.h"

#include <limits>

QString ColumnNumberToLetters(int column)
{
    QString letters;
    // 28 starts as n = 27: 27 % 26 = 1 gives B, then 27 / 26 - 1 = 0 gives A in front of it, so
    // AB.
    for (int n = column - 1; n >= 0; n = n / 26 - 1)
        letters.prepend(QChar(u'A' + n % 26));
    return letters;
}

int ColumnLettersToNumber(const QString &letters)
{
    qint64 number = 0;
    for (const QChar c : toUpperAscii(letters)) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            continue;
        number = number * 26 + (c.unicode() - u'A' + 1);
        // Checked after each letter, so the 64-bit product cannot overflow however long the text
        // is.
        if (number > std::numeric_limits<int>::max())
            return 0;
    }
    return int(number);
}

int CellRowNumber(const QString &cell)
{
    const QString text = toUpperAscii(cell.trimmed());
    qsizetype start = 0;
    while (start < text.size() && text.at(start) >= QLatin1Char('A') && text.at(start) <= QLatin1Char('Z'))
        ++start;
    bool ok = false;
    // Without leading letters the whole text must be a number, so "$A$1" gives 0.
    const int row = text.mid(start).toInt(&ok);
    return ok ? row : 0;
}
