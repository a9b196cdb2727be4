#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The first fields of one message, cut off front to back at the broken bar as every handler reads them
// (GetNextTokenAnsi); a field beyond the end of the message reads as empty.
class FeedFields
{
public:
    FeedFields(const QByteArray &message, int count);

    const QByteArray &operator[](int index) const;
    bool isEmpty(int index) const { return (*this)[index].isEmpty(); }
    // The text after the fields taken.
    const QByteArray &rest() const { return m_rest; }

    QString text(int index) const; // model text of the field
    // Hexadecimal field as a signed 32-bit or 64-bit number; FeedFieldError when empty or malformed.
    int hex(int index) const;
    qint64 hex64(int index) const;
    // The same, or `fallback` for an empty or malformed field.
    int hexOr(int index, int fallback) const;

private:
    QList<QByteArray> m_fields;
    QByteArray m_rest;
};
