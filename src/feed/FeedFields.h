#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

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
    // Decimal field; see decimalOf.
    std::optional<double> decimal(int index) const { return decimalOf((*this)[index]); }

    // A decimal number written with "." or with the program's decimal separator, blanks around it allowed;
    // none for an empty, malformed or non-finite text. The feed writes ".", whatever the computer's locale.
    static std::optional<double> decimalOf(QByteArrayView field);
    // A number that is decimal or hexadecimal by the feed's protocol (TTimeGear::decimalProtocol).
    int number(int index, bool decimal) const;
    // How many fields the text after the fields taken still holds.
    int fieldsLeft() const;

private:
    QList<QByteArray> m_fields;
    QByteArray m_rest;
};
