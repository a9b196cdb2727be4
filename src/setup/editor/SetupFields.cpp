/*
 * Moves numbers between the settings globals and the text of the editor's numeric edits, driven by
 * one table of rows. A row is found by its edit's name, shown with FieldText and taken with
 * AssignField. The outcome is then shown and remembered on the edit itself through MarkField, so
 * no separate list of marks is kept.
 */
#include "setup/editor/SetupFields.h"

#include "common/NumberText.h"
#include "mainwindow/DisplaySettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/editor/SetupValues.h"

#include <QLineEdit>

namespace {

const char *const MarkProperty = "fieldMark";

} // namespace

const QList<SetupField> &SetupFields()
{
    using K = FieldKind;
    using E = FieldExit;
    // The optional last numbers are precision and decimals: the hold time always shows 1 decimal,
    // while the other times follow the session.
    static const QList<SetupField> fields{
        {"edtResultsDigits", &ResultsDigits, K::Integer, E::Assign},
        {"edtLiveSectionDigits", &LiveSectionsDigits, K::Integer, E::Assign},
        {"edtReportDigits", &ReportDigits, K::Integer, E::Assign},
        {"edtPitStopDigits", &PitStopDigits, K::Integer, E::Assign},
        {"edtHoldTime", &HoldTime, K::TicksFloat, E::Assign, 3, 1},
        {"edtLapsToAverage", &LapsToAverage, K::Integer, E::Assign},
        {"edtMaxLapTime", &MaxLapTime, K::Ticks, E::ApplyOnly, 6},
        {"edtMaxTrackTime", &MaxTrackTime, K::Ticks, E::Assign, 6},
        {"edtPitStopTime", &PitStopTime, K::Ticks, E::ApplyOnly, 6},
        {"edtTowThreshold", &TowThreshold, K::Ticks, E::Assign, 6},
    };
    return fields;
}

const SetupField *FindSetupField(const QString &editName)
{
    for (const SetupField &field : SetupFields())
        if (editName == QLatin1String(field.edit))
            return &field;
    return nullptr;
}

QString FieldText(const SetupField &field)
{
    // One visitor serves both pointer types. A qint32 fits a double exactly, so the cast back for
    // whole numbers loses nothing.
    const double value = std::visit([](auto *global) { return double(*global); }, field.global);
    if (field.kind == FieldKind::Integer)
        return QString::number(qint64(value));
    const int decimals = field.decimals >= 0 ? field.decimals : LiveSessionInfo.Decimals;
    return TicksToSecondsText(value, LiveSessionInfo.TicksPerMs, field.precision, decimals);
}

bool AssignField(const SetupField &field, const QString &text)
{
    // Both conversions give a qint32, so a floating global also receives a whole number: at 10
    // ticks per millisecond "2.5" becomes 25000.
    const std::optional<qint32> value = field.kind == FieldKind::Integer
                                            ? ReadInt32(text)
                                            : SecondsTextToTicks(text, LiveSessionInfo.TicksPerMs);
    if (!value)
        return false;
    std::visit([&](auto *global) { *global = *value; }, field.global);
    return true;
}

void MarkField(QLineEdit *edit, FieldMark mark)
{
    QPalette palette = edit->palette();
    const QColor base = mark == FieldMark::Refused ? QColor(Qt::red)
                        : mark == FieldMark::Left  ? QColor(Qt::white)
                                                   : edit->palette().color(QPalette::Button);
    palette.setColor(QPalette::Base, base);
    edit->setPalette(palette);
    // The mark is kept beside the colour because FieldMarkOf reads this property and not the
    // palette.
    edit->setProperty(MarkProperty, int(mark));
}

FieldMark FieldMarkOf(const QLineEdit *edit)
{
    // An edit that was never marked has no such property; the invalid variant reads as 0, which is
    // FieldMark::Taken.
    return FieldMark(edit->property(MarkProperty).toInt());
}
