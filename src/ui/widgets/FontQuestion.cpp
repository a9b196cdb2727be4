/*
 * Asks for a font through the current Dialogs service, turning the Qt font into the service's
 * plain fields and the answer back into a QFont.
 */
#include "ui/widgets/FontQuestion.h"

std::optional<QFont> ChooseFont(const QString &title, const QFont &initial)
{
    const std::optional<Dialogs::Font> chosen = Dialogs::current().chooseFont(title, ToDialogFont(initial));
    if (!chosen)
        return std::nullopt;
    // The initial font is the base, so attributes the answer lacks, such as letter spacing,
    // survive.
    return FromDialogFont(*chosen, initial);
}

Dialogs::Font ToDialogFont(const QFont &font)
{
    return {font.family(), font.pointSize(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

QFont FromDialogFont(const Dialogs::Font &font, QFont base)
{
    if (!font.family.isEmpty())
        base.setFamily(font.family);
    // A size in pixels has no point size; the font keeps its size then.
    if (font.pointSize > 0)
        base.setPointSize(font.pointSize);
    base.setBold(font.bold);
    base.setItalic(font.italic);
    base.setUnderline(font.underline);
    base.setStrikeOut(font.strikeOut);
    return base;
}
