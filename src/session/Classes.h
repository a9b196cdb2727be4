#pragma once

#include <QString>
#include <QtGlobal>

// Classes of the session: one entry of ClassLeaders per class; a competitor's ClassNr is its index there.
// Colours, the LSP threshold and drive-time limits come from "ClassColors.ini" and "ClassMenus.ini" in the
// data folder, looked up once per class.

// Index of the class whose trimmed name equals the trimmed name (letters a to z compared without regard to
// case); with AddIfMissing a new class is appended with its colour, limits and threshold. An empty name
// gives -1 and adds nothing.
qint32 FindClass(const QString &ClassName, bool AddIfMissing);

// The class name at Index, or an empty text for an index outside the list.
QString ClassNameOf(qint32 Index);

// Display colour of the class ($00BBGGRR), adding the class when it is new. A colour of 0 counts as not
// looked up yet, so it is read from the file again.
qint32 GetClassColor(const QString &ClassName);

// Sets the class colour in the list and in "ClassColors.ini", adding the class when it is new.
void SetClassColor(const QString &ClassName, qint32 Colour);

// The class's [LSP Threshold] of "ClassMenus.ini", 0 when not set.
qint32 ClassLspThreshold(const QString &ClassName);
