/*
 * Keeps the editor's option boxes and the menu items they stand for in step. RefreshMirrors
 * carries state from item to box and ApplyMirror from box to item, both finding the item anew
 * through MirroredItem, so a row stays usable while its window comes and goes.
 */
#include "setup/editor/OptionMirrors.h"

#include "mainwindow/TfrmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QSignalBlocker>

QAction *MirroredItem(TfrmMain &main, const OptionMirror &row)
{
    if (row.owner == u"frmMain")
        return main.menuItem(row.item);
    QWidget *window = main.programWindow(row.owner);
    return window ? window->findChild<QAction *>(row.item) : nullptr;
}

void RefreshMirrors(TfrmMain &main, const QList<OptionMirror> &rows)
{
    for (const OptionMirror &row : rows) {
        QAction *item = MirroredItem(main, row);
        if (!row.box || !item)
            continue;
        const QSignalBlocker blocker(row.box);
        const bool checked = row.form == MirrorForm::Invert ? !item->isChecked() : item->isChecked();
        // A radio box of an exclusive group is only ever selected: its item being unchecked says nothing.
        if (checked || !row.box->autoExclusive())
            row.box->setChecked(checked);
    }
}

void ApplyMirror(TfrmMain &main, const OptionMirror &row)
{
    QAction *item = MirroredItem(main, row);
    if (!row.box || !item)
        return;
    // trigger() flips the item and runs its handler by itself, so the box's state is not read
    // here.
    if (row.form == MirrorForm::Click) {
        item->trigger();
        return;
    }
    // setChecked does not emit triggered, so the handler has to be called explicitly afterwards,
    // once the item has its new state.
    item->setChecked(row.form == MirrorForm::Invert ? !row.box->isChecked() : row.box->isChecked());
    if (row.followUp)
        row.followUp(main, *item);
    else
        main.toggleMenuItem(item);
}
