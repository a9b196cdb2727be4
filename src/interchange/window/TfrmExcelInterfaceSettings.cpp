/*
 * Moves the window's state to and from the [Excel] section of an ini file, using each control's
 * object name as its key. At start-up FormCreate() applies the bounds, the texts, the form layout
 * and then the rows, and afterwards overrides what must not come from the file. Loading a chosen
 * file takes a similar path but keeps the window's position and reads the check boxes too. Saving
 * walks the same controls, so renaming a control cuts it off from its stored value. Bounds pass
 * through applyBounds(), which keeps the window on the desktop.
 */
#include "TfrmExcelInterface.h"
#include "common/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "ui/widgets/FormLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

namespace {

const QString excel = QStringLiteral("Excel");
const QString settingsFilter = QStringLiteral("Configuration Files|*.ini|All Files|*.*");

// The named controls the [Excel] walk takes, in creation order; the rows' unnamed controls are left out.
template <typename T> QList<T *> namedControls(const QWidget *window)
{
    QList<T *> controls;
    for (T *control : window->findChildren<T *>())
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"))
            controls.append(control);
    return controls;
}

// Covers the whole virtual desktop, not just the primary screen. Without a screen the rectangle is
// invalid, and applyBounds() then leaves the bounds unclamped.
QRect desktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

// Left between the desktop's left edge and the place where the right edges meet; a window wider than the
// desktop takes the second (the minimum wins).
int keptInside(int start, int desktopStart, int desktopLength, int length)
{
    // On a desktop from 0 to 1920, a window 400 wide at 1800 moves to 1520. One 2000 wide at 0
    // moves to -80, as the right edge wins.
    return std::min(std::max(start, desktopStart), desktopStart + desktopLength - length);
}

} // namespace

// Prefers the main settings file, then an ini file beside the program. When neither exists the
// main name is returned all the same, and it is empty when SettingsFileBase is, so callers must
// expect a path without a file.
QString ExcelSettingsFile()
{
    const QString main = SettingsFileBase.isEmpty() ? QString() : SettingsFileBase + QStringLiteral(".ini");
    if (!main.isEmpty() && QFileInfo::exists(main))
        return main;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString beside = program.dir().filePath(program.completeBaseName() + QStringLiteral(".ini"));
    return QFileInfo::exists(beside) ? beside : main;
}

void TfrmExcelInterface::applyBounds(QRect bounds)
{
    const QRect area = desktop();
    if (area.isValid()) {
        bounds.moveLeft(keptInside(bounds.left(), area.left(), area.width(), bounds.width()));
        bounds.moveTop(keptInside(bounds.top(), area.top(), area.height(), bounds.height()));
    }
    setGeometry(bounds);
}

// With checkBoxes set, a box without a key is cleared, whereas combo boxes and edits fall back to
// the text they show. Setting a box also sends toggled, so a stored ckLiveUpdate can start its
// handler.
void TfrmExcelInterface::readSettingsValues(const IniFile &file, bool checkBoxes)
{
    if (checkBoxes)
        for (QCheckBox *box : namedControls<QCheckBox>(this))
            box->setChecked(file.readBool(excel, box->objectName(), false));
    for (QComboBox *box : namedControls<QComboBox>(this))
        box->setEditText(file.readString(excel, box->objectName(), box->currentText()));
    for (QLineEdit *edit : namedControls<QLineEdit>(this))
        edit->setText(file.readString(excel, edit->objectName(), edit->text()));
}

void TfrmExcelInterface::restoreLayout(const IniFile &file)
{
    // The window's own rule keeps it on the desktop, so a window wider than the desktop shows its right
    // part rather than being pushed back to the left edge.
    RestoreFormLayout(this, file, false, false, true);
    applyBounds(geometry());
}

void TfrmExcelInterface::FormCreate(const IniFile &file)
{
    m_lastLapUpdated = 0;
    updateNewLaps = false;
    applyBounds(ReadBounds(file, excel, geometry()));
    readSettingsValues(file, false);
    restoreLayout(file);
    // These overrides come after the values and the layout were restored, so nothing read from the
    // file can leave the live update on or By Class checked.
    control<QCheckBox>("ckLiveUpdate")->setChecked(false);
    m_pages->setCurrentIndex(0);
    control<QCheckBox>("ckClass")->hide();
    control<QCheckBox>("ckClass")->setChecked(false);
    // The action is used without a test, so it must have been created before FormCreate() runs.
    findChild<QAction *>(QStringLiteral("mnuAddClass"))->setVisible(false);
    LoadCarSettings(file);
}

void TfrmExcelInterface::SaveSettings(IniFile &file)
{
    WriteBounds(file, excel, geometry());
    for (QCheckBox *box : namedControls<QCheckBox>(this))
        file.writeBool(excel, box->objectName(), box->isChecked());
    for (QComboBox *box : namedControls<QComboBox>(this))
        file.writeString(excel, box->objectName(), box->currentText());
    for (QLineEdit *edit : namedControls<QLineEdit>(this))
        file.writeString(excel, edit->objectName(), edit->text());
    WriteFormLayout(this, file, true, false);
    // The rows go into the file before flush(), or they would not be part of what is written. A
    // failed flush is logged and the caller is not told.
    m_rows.save(file);
    if (!file.flush())
        LogFile().writeError(QStringLiteral("Excel Interface"), file.errorString());
}

void TfrmExcelInterface::saveSettingsAs()
{
    const std::optional<QString> chosen = Dialogs::current().saveFile(
        {QStringLiteral("Save Excel Export Module Settings"), settingsFilter, {}, {}, QStringLiteral("ini")});
    if (!chosen)
        return;
    IniFile file(*chosen, IniFile::Mode::InMemory);
    SaveSettings(file);
}

void TfrmExcelInterface::mnuLoadSettingsClick()
{
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Load Excel Export Module Settings"), settingsFilter, {}, {}, {}});
    if (!chosen)
        return;
    const IniFile file(*chosen, IniFile::Mode::InMemory);
    const QRect current = geometry();
    // Only the size is taken from the file; the top left corner stays where the user has the
    // window, unless the new size would push it off the desktop.
    applyBounds(
        QRect(current.topLeft(), QSize(file.readInteger(excel, QStringLiteral("Width"), current.width()),
                                       file.readInteger(excel, QStringLiteral("Height"), current.height()))));
    readSettingsValues(file, true);
    restoreLayout(file);
    LoadCarSettings(file);
}

void TfrmExcelInterface::LoadCarSettings(const IniFile &file)
{
    // The active object is dropped before the rows are replaced, so that no selection from the old
    // rows carries over. The section count of the current track is handed to the load, so the
    // track should be set up first.
    m_activeObject = nullptr;
    m_rows.load(file, int(Track.SectionList.size()));
    showRows();
}
