/*
 * Splits a filter text into name and mask pairs and rewrites those pairs as Qt name filters, so
 * both forms come from one parser.
 */
#include "common/FileTypes.h"

#include "common/Tokens.h"

QList<FileType> FillFileTypes(const QString &filter)
{
    QList<FileType> types;
    QString rest = filter;
    const QString bar = QStringLiteral("|");
    while (!rest.isEmpty()) {
        FileType type;
        type.name = GetNextToken(bar, rest);
        type.mask = GetNextToken(bar, rest);
        types.append(type);
    }
    return types;
}

QStringList FileDialogNameFilters(const QString &filter)
{
    QStringList filters;
    for (const FileType &type : FillFileTypes(filter)) {
        QString masks = type.mask;
        // Qt divides masks by blanks: "Text|*.csv;*.txt" ends as "Text (*.csv *.txt)".
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(type.name + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return filters;
}
