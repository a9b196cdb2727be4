#pragma once

#include "setup/editor/OptionMirrors.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class TfrmSetup;

// One page of the configuration editor. A page mirrors settings that live elsewhere: its refresh sets its
// controls from them (with their handlers quiet), its handlers write them back. The numeric edits Apply
// takes are found by name (SetupFields); the option boxes are rows of the page's mirror table.
class SetupPage : public QWidget
{
    Q_OBJECT

public:
    SetupPage(TfrmSetup &setup, const QString &name, const QString &caption);

    QString caption() const { return m_caption; }
    // What the editor's caption names while the page is shown: its own caption, or its inner page's.
    virtual QString pageCaption() const { return m_caption; }

    // Sets the page's controls from the live state; writes no setting. The base sets the mirrored boxes.
    virtual void RefreshSettings();
    // The page was brought to the front.
    virtual void pageShown() {}
    // What the page takes on Apply besides its numeric fields, before them.
    virtual void applySettings() {}
    // Enter outside a button presses the page's first default button. None: Enter reaches the edit.
    virtual QAbstractButton *defaultButton() const { return nullptr; }

protected:
    // A box that mirrors an item: refreshed from it, and its clicks reach it in the row's form.
    void addMirror(const OptionMirror &row);
    const QList<OptionMirror> &mirrors() const { return m_mirrors; }

    TfrmSetup &m_setup;

private:
    QString m_caption;
    QList<OptionMirror> m_mirrors;
};
