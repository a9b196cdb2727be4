#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

// Draws a widget offscreen into a PNG picture beside the test program, in the build folder, for a look by
// eye; false when the picture could not be written.
inline bool SaveScreenshot(QWidget &widget, const QString &fileName)
{
    return widget.grab().save(QCoreApplication::applicationDirPath() + u'/' + fileName);
}
