/*
 * Builds a form page from a list of fields, one labelled line edit each, with the object name
 * taken from the field so that an edit can be found by it.
 */
#include "setup/editor/FieldsPage.h"

#include <QFormLayout>
#include <QLineEdit>

FieldsPage::FieldsPage(TfrmSetup &setup, const QString &name, const QString &caption,
                       const QList<Field> &fields)
    : SetupPage(setup, name, caption)
{
    auto *layout = new QFormLayout(this);
    for (const Field &field : fields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(field.edit));
        edit->setMaximumWidth(120);
        layout->addRow(QString::fromUtf8(field.label), edit);
    }
}
