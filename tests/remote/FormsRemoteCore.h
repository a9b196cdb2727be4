#pragma once

#include "TestRemoteCore.h"

#include <QWidget>

// A core over real widgets, as the tests and the child client program use it: the forms are top-level
// widgets in the order listed, one of them may be the main form and some remote support's own; data modules
// are plain objects. Closing and activating are noted in `calls`.
class FormsRemoteCore : public TestRemoteCore
{
public:
    using TestRemoteCore::TestRemoteCore;

    QList<QWidget *> forms;
    QList<QObject *> modules;
    QWidget *mainForm = nullptr;
    QList<QWidget *> supportForms;
    QWidget *activeForm = nullptr;

    bool IsForm(QObject *object) const override { return forms.contains(qobject_cast<QWidget *>(object)); }
    int FormCount() const override { return int(forms.size()); }
    QObject *GetForm(int Index) const override { return forms.value(Index); }
    bool IsFormVisible(QObject *object) const override
    {
        const QWidget *form = qobject_cast<QWidget *>(object);
        return form && form->isVisible();
    }
    QObject *GetActiveForm() const override { return activeForm; }
    bool IsSupportForm(QObject *object) const override
    {
        return supportForms.contains(qobject_cast<QWidget *>(object));
    }
    bool IsMainForm(QObject *object) const override { return object && object == mainForm; }
    TRemoteFormBounds GetFormBounds(QObject *object) const override
    {
        const QWidget *form = qobject_cast<QWidget *>(object);
        const QRect r = form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)
                            ? form->normalGeometry()
                            : form->geometry();
        return {r.left(), r.top(), r.width(), r.height(), 0};
    }
    void SetFormBounds(QObject *object, const TRemoteFormBounds &Bounds) override
    {
        qobject_cast<QWidget *>(object)->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    }
    void SetFormVisible(QObject *object, bool Visible) override
    {
        qobject_cast<QWidget *>(object)->setVisible(Visible);
    }
    void CloseForm(QObject *object) override
    {
        calls.append(QStringLiteral("close ") + object->objectName());
        qobject_cast<QWidget *>(object)->close();
    }
    void ActivateForm(QObject *object) override
    {
        calls.append(QStringLiteral("activate ") + object->objectName());
        activeForm = qobject_cast<QWidget *>(object);
    }
    int DataModuleCount() const override { return int(modules.size()); }
    QObject *GetDataModule(int Index) const override { return modules.value(Index); }
};
