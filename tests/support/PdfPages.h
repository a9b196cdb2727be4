#pragma once

#include <QFile>
#include <QRegularExpression>

// The number of pages of a PDF file as its page objects say; -1 when it cannot be read.
inline int PdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}
