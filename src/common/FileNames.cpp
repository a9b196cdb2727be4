#include "common/FileNames.h"

namespace {

// A name of dots only would name the folder itself or its parent.
QString withoutDotNames(QString name)
{
    if (!name.isEmpty() && name.count(QLatin1Char('.')) == name.size())
        name.fill(QLatin1Char('_'));
    return name;
}

bool isControlOrBlank(QChar c)
{
    return c <= QLatin1Char(' ');
}

} // namespace

QString DashFileName(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (c == QLatin1Char('/'))
            c = QLatin1Char('_');
        else if (QStringView(u"\\:*?\"<>| ").contains(c))
            c = QLatin1Char('-');
    }
    return withoutDotNames(name);
}

QString SanitizeFileName(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isControlOrBlank(text.at(start)))
        ++start;
    while (end > start && isControlOrBlank(text.at(end - 1)))
        --end;
    QString name = text.mid(start, end - start);
    for (QChar &c : name) {
        if (c < QLatin1Char(' ') || QStringView(u"\"*/:<>?\\|").contains(c))
            c = QLatin1Char('_');
    }
    return withoutDotNames(name);
}
