/*
 * Splits an answer into car numbers and puts a status in parentheses to mark it hidden; "Active"
 * must match exactly, "IN PIT" in any case.
 */
#include "maps/window/HideCarAnswer.h"

#include <QRegularExpression>

QStringList HideCarNumbers(const QString &answer)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return answer.split(separators, Qt::SkipEmptyParts);
}

std::optional<QString> HiddenStatus(const QString &status)
{
    if (status == u"Active")
        return QStringLiteral("(Active)");
    if (status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0)
        return u'(' + status + u')';
    return std::nullopt;
}
