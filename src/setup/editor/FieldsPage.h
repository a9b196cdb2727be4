#pragma once

#include "setup/editor/SetupPage.h"

#include <QStringList>

// A page that so far holds only the numeric edits of its tab that Apply takes, each under its label; the
// page's other controls come with the page of its own.
class FieldsPage : public SetupPage
{
    Q_OBJECT

public:
    struct Field
    {
        const char *edit;
        const char *label;
    };
    FieldsPage(TfrmSetup &setup, const QString &name, const QString &caption, const QList<Field> &fields);
};
