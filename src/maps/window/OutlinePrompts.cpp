#include "maps/window/OutlinePrompts.h"

#include "maps/window/MapSettings.h"
#include "platform/Dialogs.h"
#include "session/ModelSettings.h"

void AskOutlineWidth(int &width)
{
    width =
        TypedInteger(Dialogs::current().inputBox(QStringLiteral("Set Outline Width"),
                                                 QStringLiteral("Enter thickness of outline to highlight"),
                                                 QString::number(width)),
                     width);
}

void AskPassAroundLooks(int &outlineWidth)
{
    if (const std::optional<qint32> colour =
            Dialogs::current().chooseColor(QStringLiteral("Pass Around Color"), PassAroundColor))
        PassAroundColor = *colour;
    AskOutlineWidth(outlineWidth);
}
