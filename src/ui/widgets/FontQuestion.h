#pragma once

#include "platform/Dialogs.h"

#include <QFont>
#include <optional>

// The Dialogs service's font question in Qt fonts: every Set Font command of the program asks through it,
// so tests answer it with ScriptedDialogs.

// The font chosen, starting from `initial`; no value when the user cancelled.
std::optional<QFont> ChooseFont(const QString &title, const QFont &initial);

Dialogs::Font ToDialogFont(const QFont &font);
// `base` with the family, size and styles of the answer.
QFont FromDialogFont(const Dialogs::Font &font, QFont base = {});
