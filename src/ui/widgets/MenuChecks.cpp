/*
 * Stores the check marks of a menu tree, and the titles and widths of a table's columns, in an ini
 * file and puts them back. Saving and loading checks share one walk and one filter, so both work
 * on the same keys. The column functions share a key builder and use the view's object name as the
 * section.
 */
#include "ui/widgets/MenuChecks.h"

#include "platform/IniFile.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QWidget>

namespace {

const char *const NotSavedProperty = "checkNotSaved";

bool savesCheck(const QAction *action)
{
    // A property that was never set reads as an invalid variant, whose toBool is false, so
    // unmarked actions are saved.
    return !action->objectName().isEmpty() && action->isCheckable() &&
           !action->property(NotSavedProperty).toBool();
}

void collectActions(const QList<QAction *> &actions, QList<QAction *> &found)
{
    for (QAction *action : actions) {
        found.append(action);
        if (action->menu())
            collectActions(action->menu()->actions(), found);
    }
}

// The actions of the component's menu tree, submenus included.
QList<QAction *> menuActions(QObject *component)
{
    QList<QAction *> found;
    // An action passed in is handled itself, along with its submenu. An object that is neither
    // action nor widget gives an empty list, so nothing is read or written.
    if (auto *action = qobject_cast<QAction *>(component))
        collectActions({action}, found);
    else if (auto *widget = qobject_cast<QWidget *>(component))
        collectActions(widget->actions(), found);
    return found;
}

} // namespace

void SaveMenuChecks(QObject *component, IniFile &file, const QString &section)
{
    for (QAction *action : menuActions(component)) {
        if (savesCheck(action))
            file.writeBool(section, action->objectName(), action->isChecked());
    }
}

void LoadMenuChecks(QObject *component, const IniFile &file, const QString &section)
{
    for (QAction *action : menuActions(component)) {
        // setChecked emits toggled when the check changes but not triggered, so slots on triggered
        // stay quiet during a load.
        if (savesCheck(action))
            action->setChecked(file.readBool(section, action->objectName(), action->isChecked()));
    }
}

void MarkCheckNotSaved(QAction *action)
{
    action->setProperty(NotSavedProperty, true);
}

namespace {
QString columnKey(int column, const char *what)
{
    return QStringLiteral("Col_") + QString::number(column) + QLatin1Char('_') + QLatin1String(what);
}
} // namespace

void SaveGridColumns(QTableView *view, IniFile &file)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QString section = view->objectName();
    // Columns count by the model's logical index, so dragging a column elsewhere in the header
    // leaves its key the same.
    for (int column = 0; column < model->columnCount(); ++column) {
        file.writeString(section, columnKey(column, "Name"),
                         model->headerData(column, Qt::Horizontal).toString());
        file.writeInteger(section, columnKey(column, "Width"), view->horizontalHeader()->sectionSize(column));
    }
}

void LoadGridColumns(QTableView *view, const IniFile &file)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QString section = view->objectName();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (file.valueExists(section, columnKey(column, "Name")))
            model->setHeaderData(column, Qt::Horizontal, file.readString(section, columnKey(column, "Name")));
        const int width = file.readInteger(section, columnKey(column, "Width"),
                                           view->horizontalHeader()->sectionSize(column));
        view->horizontalHeader()->resizeSection(column, width);
    }
}
