#pragma once

#include <QList>
#include <QString>
#include <variant>

class QLineEdit;
class QWidget;

// The numeric edits of the editor's pages that Apply takes and that their leaving takes one by one, as one
// table: the edit's name, the settings global it sets, how its text converts and how the refresh shows it.
// A page only makes its edits under these names; the frame finds them wherever they lie.
enum class FieldKind {
    Integer,    // a whole number (digits, counts)
    Ticks,      // seconds typed, held as 32-bit ticks
    TicksFloat, // seconds typed, held in ticks as a floating value with a whole number
};

enum class FieldExit {
    ApplyOnly, // leaving the edit only marks it white; Apply takes it
    Assign,    // leaving the edit takes the value
};

struct SetupField
{
    const char *edit;
    std::variant<qint32 *, double *> global;
    FieldKind kind;
    FieldExit exit;
    int precision = 0; // the refresh's fixed-point form for times
    int decimals = -1; // -1: the session's decimals
};

// Every numeric field the frame handles, in Apply's order.
const QList<SetupField> &SetupFields();

// The row of an edit; null when it is none of them.
const SetupField *FindSetupField(const QString &editName);

// The global's value as the refresh shows it, at the live session's ticks per millisecond and decimals.
QString FieldText(const SetupField &field);
// Converts the text and assigns the global; false (the global unchanged) when it does not convert.
bool AssignField(const SetupField &field, const QString &text);

// How an edit is marked: taken by Apply (the button face), left (white) or refused (red).
enum class FieldMark { Taken, Left, Refused };
void MarkField(QLineEdit *edit, FieldMark mark);
FieldMark FieldMarkOf(const QLineEdit *edit);
