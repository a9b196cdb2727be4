/*
 * Maintains the shared class list, adding classes on demand and filling their colour, limits and
 * threshold from settings files. FindClass and GetClassColor call each other: the first appends an
 * entry and asks for its colour, and the second looks the entry up again and reads the files. The
 * files are read again only for a class whose colour is still 0.
 */
#include "session/Classes.h"

#include "common/AsciiCase.h"
#include "common/Colors.h"
#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelText.h"

namespace {

QString classColorsFile()
{
    return DataFolder + QStringLiteral("ClassColors.ini");
}

// Colours of the series' usual classes, for names that "ClassColors.ini" does not list.
qint32 builtInClassColor(const QString &name)
{
    struct BuiltIn
    {
        const char16_t *name;
        qint32 color;
    };
    // Values are in blue-green-red order, so 0x0000FF is pure red.
    static constexpr BuiltIn table[] = {
        {u"DPi", 0x0000FF}, {u"GTLM", 0x8080FF}, {u"LMP2", 0x008000},
        {u"GTD", 0x80FF80}, {u"GS", 0x008000},   {u"ST", 0x80FF80},
    };
    for (const BuiltIn &entry : table) {
        if (name == QStringView(entry.name))
            return entry.color;
    }
    return clWhite;
}

} // namespace

qint32 FindClass(const QString &ClassName, bool AddIfMissing)
{
    const QString name = trimBlanks(ClassName);
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < ClassLeaders.size(); ++i) {
        // Both sides are trimmed and case is ignored, so " gtd " finds "GTD"; the first match
        // wins.
        if (sameTextAscii(trimBlanks(ClassLeaders[i].Class), name))
            return qint32(i);
    }
    if (!AddIfMissing)
        return -1;

    TClassLeader leader{};
    leader.Class = name;
    leader.ClassValue1 = 0;
    leader.ClassValue2 = 0;
    leader.ClassValue3 = 0;
    // The entry must be in the list before GetClassColor runs, or that call's own FindClass would
    // try to add the class again, without end.
    ClassLeaders.append(leader);
    const qint32 index = qint32(ClassLeaders.size() - 1);
    // GetClassColor finds the new entry itself and also reads its drive-time limits.
    const qint32 color = GetClassColor(name);
    ClassLeaders[index].Color = color;
    ClassLeaders[index].LspThreshold = ClassLspThreshold(name);
    return index;
}

QString ClassNameOf(qint32 Index)
{
    if (Index < 0 || Index >= ClassLeaders.size())
        return {};
    return ClassLeaders[Index].Class;
}

qint32 GetClassColor(const QString &ClassName)
{
    if (trimBlanks(ClassName).isEmpty())
        return clWhite;
    const qint32 index = FindClass(ClassName, true);
    if (index < 0 || index >= ClassLeaders.size())
        return clWhite;
    // A colour already set also skips the drive-time limits, which are read only together with the
    // colour.
    if (ClassLeaders[index].Color != 0)
        return ClassLeaders[index].Color;

    const IniFile ini(classColorsFile(), IniFile::Mode::InMemory);
    TClassLeader &leader = ClassLeaders[index];
    // The key is tested first so that the built-in colour applies only to a class the file does
    // not list.
    leader.Color = ini.valueExists(QStringLiteral("ClassColors"), ClassName)
                       ? ini.readInteger(QStringLiteral("ClassColors"), ClassName, clWhite)
                       : builtInClassColor(ClassName);
    leader.MinimumDriveTime = ini.readInteger(QStringLiteral("MinimumDriveTimes"), ClassName, 0);
    leader.MaximumDriveTime = ini.readInteger(QStringLiteral("MaximumDriveTimes"), ClassName, 0);
    return leader.Color;
}

void SetClassColor(const QString &ClassName, qint32 Colour)
{
    const qint32 index = FindClass(ClassName, true);
    if (index < 0)
        return;
    // The list changes before the file does, so a failed write is logged but the new colour stays
    // in effect in memory.
    ClassLeaders[index].Color = Colour;
    IniFile ini(classColorsFile());
    if (!ini.writeInteger(QStringLiteral("ClassColors"), ClassName, Colour))
        LogFile().writeError(QStringLiteral("SetClassColor"), ini.errorString());
}

qint32 ClassLspThreshold(const QString &ClassName)
{
    // FindClass stores this result when it adds a class, so a later edit of the file does not
    // reach that entry.
    const IniFile ini(DataFolder + QStringLiteral("ClassMenus.ini"), IniFile::Mode::InMemory);
    return ini.readInteger(QStringLiteral("LSP Threshold"), ClassName, 0);
}
