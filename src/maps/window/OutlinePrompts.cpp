/*
 * Asks how a highlighted car's outline looks: the colour goes into the shared PassAroundColor, the
 * width back through the caller's reference.
 */
#include "maps/window/OutlinePrompts.h"

#include "common/NumberText.h"
#include "platform/Dialogs.h"
#include "session/ModelSettings.h"

void AskOutlineWidth(int &width)
{
    // Text that does not read as a whole number leaves the width as it was.
    width = ReadInt32(Dialogs::current().inputBox(QStringLiteral("Set Outline Width"),
                                                  QStringLiteral("Enter thickness of outline to highlight"),
                                                  QString::number(width)))
                .value_or(width);
}

void AskPassAroundLooks(int &outlineWidth)
{
    if (const std::optional<qint32> colour =
            Dialogs::current().chooseColor(QStringLiteral("Pass Around Color"), PassAroundColor))
        PassAroundColor = *colour;
    // The width is asked even when the colour dialog gave no colour.
    AskOutlineWidth(outlineWidth);
}
