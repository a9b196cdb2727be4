#pragma once

#include <QStringTokenizer>
#include <QStringView>
#include <QVarLengthArray>

// The names of a field list as the program writes them ("Laps,ElapsedTime", "SessionCode;Number"): split at
// ";" or "," with blanks trimmed, as views into the list. A keyed write splits its list this way at every
// row, so nothing is allocated for a list of up to eight names.
inline QVarLengthArray<QStringView, 8> splitFieldViews(QStringView fields)
{
    QVarLengthArray<QStringView, 8> names;
    for (const QStringView part : qTokenize(fields, u';')) {
        for (const QStringView field : qTokenize(part, u',')) {
            const QStringView name = field.trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
    }
    return names;
}
