#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QAction;
class TfrmMain;

// The editor's option boxes mirror check items of the program's windows: the item stays the one place the
// option lives. A row names the box, the window that owns the item ("frmMain", "frmCarTracker", "F1"), the
// item, and how a click of the box reaches it.
enum class MirrorForm {
    Copy,   // the item takes the box's state, then the owner's option handler runs with the item
    Click,  // the item is clicked: it flips (or, as a radio item, is selected) and runs its own handler
    Invert, // a "Hide ..." item takes the opposite of the box, then the owner's follow-up runs
};

struct OptionMirror
{
    QPointer<QAbstractButton> box;
    QString owner;
    QString item;
    MirrorForm form = MirrorForm::Copy;
    // The owner's handler for Copy and Invert; none: the main window's option handler.
    std::function<void(TfrmMain &, QAction &)> followUp = {};
};

// The item a row mirrors, found by name on its window; none while the window or the item does not exist.
QAction *MirroredItem(TfrmMain &main, const OptionMirror &row);

// Sets every box from its item with the box's signals blocked, so no handler runs; a row whose item is
// missing leaves its box alone.
void RefreshMirrors(TfrmMain &main, const QList<OptionMirror> &rows);

// The user clicked the row's box: the item follows in the row's form.
void ApplyMirror(TfrmMain &main, const OptionMirror &row);
