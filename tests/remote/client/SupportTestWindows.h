#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

// The windows both ends of the remote-support end-to-end tests show, so that what the supporter does on his
// can be done on the client's: frmMain with "Refresh" on F5, frmTest with a check box, a combo box, an edit,
// two pages and a counting button, and frmTool, hidden. The counters are labels, so a window's state shows
// how often its handlers ran.
struct SupportTestWindows
{
    SupportTestWindows()
    {
        mainForm.setObjectName(QStringLiteral("frmMain"));
        mainForm.setGeometry(10, 10, 300, 200);
        auto *refreshes = add<QLabel>(mainForm, "labRefreshes");
        refreshes->setText(QStringLiteral("0"));
        auto *refresh = new QAction(QStringLiteral("Refresh"), &mainForm);
        refresh->setObjectName(QStringLiteral("actRefresh"));
        refresh->setShortcut(QKeySequence(Qt::Key_F5));
        mainForm.addAction(refresh);
        QObject::connect(refresh, &QAction::triggered, [refreshes] { count(refreshes); });

        testForm.setObjectName(QStringLiteral("frmTest"));
        testForm.setGeometry(320, 10, 400, 300);
        option = add<QCheckBox>(testForm, "ckOption");
        option->setText(QStringLiteral("Option"));
        sheet = add<QComboBox>(testForm, "cbxSheet");
        sheet->addItems({"A", "B", "C", "D", "E"});
        name = add<QLineEdit>(testForm, "edtName");
        pages = add<QTabWidget>(testForm, "pgMain");
        pages->addTab(new QWidget, QStringLiteral("One"));
        pages->addTab(new QWidget, QStringLiteral("Two"));
        button = add<QPushButton>(testForm, "btnCount");
        button->setText(QStringLiteral("Count"));
        auto *clicks = add<QLabel>(testForm, "labCount");
        clicks->setText(QStringLiteral("0"));
        QObject::connect(button, &QPushButton::clicked, [clicks] { count(clicks); });

        toolForm.setObjectName(QStringLiteral("frmTool"));
        toolForm.setGeometry(10, 320, 200, 100);
    }

    void show()
    {
        mainForm.show();
        testForm.show();
    }

    QWidget mainForm;
    QWidget testForm;
    QWidget toolForm;
    QCheckBox *option;
    QComboBox *sheet;
    QLineEdit *name;
    QTabWidget *pages;
    QPushButton *button;

private:
    template <typename T> static T *add(QWidget &form, const char *objectName)
    {
        auto *control = new T(&form);
        control->setObjectName(QString::fromLatin1(objectName));
        return control;
    }
    static void count(QLabel *label) { label->setText(QString::number(label->text().toInt() + 1)); }
};
