#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// "Hide Competitor": the car numbers of an answer, separated by blanks or commas, in order.
QStringList HideCarNumbers(const QString &answer);

// A car's status once hidden: a running car's "(Active)", a pit car's status in parentheses; none for a car
// already hidden, whose new status the user is asked for.
std::optional<QString> HiddenStatus(const QString &status);
