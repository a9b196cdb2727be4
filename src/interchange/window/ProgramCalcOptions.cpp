#include "ProgramCalcOptions.h"

#include "interchange/uno/OfficeWindows.h"
#include "platform/IniFile.h"

#include <QGuiApplication>

namespace {

// The office the program starts shows its windows where the program's own would appear.
bool onDisplay()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

UnoCalcOptions ProgramCalcOptions(const IniFile &settings)
{
    UnoCalcOptions options;
    // An office the program starts shows nothing but the workbooks it opens.
    options.officeArguments = {QStringLiteral("--nologo"), QStringLiteral("--nodefault")};
    const bool windows = onDisplay() && OfficeShowsWindows(options.officeProgram);
    options.openHidden =
        settings.readBool(QStringLiteral("Excel"), QStringLiteral("OpenWorkbooksHidden"), !windows);
    return options;
}
