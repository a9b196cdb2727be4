#pragma once

#include "setup/editor/FieldChooser.h"
#include "setup/editor/SetupPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Session Results": chooses, orders and describes the results grid's columns, and mirrors the results
// display options. The grid's title row is the only store: the lists are read from it at every refresh and
// each change goes through the main window's column operations at once.
class ResultsTab : public SetupPage
{
    Q_OBJECT

public:
    explicit ResultsTab(TfrmSetup &setup);

    void RefreshSettings() override;

    void addField();
    void removeField();
    void btnUPClick();
    void btnDownClick();
    void addTopAverageLaptimes();
    void AddCustomField();
    void UpdateSectionsList(QComboBox &box);
    void UpdateHint(QListWidget *list);
    void SetResultsFont();

    QListWidget *lbxFields = nullptr;
    QListWidget *lbxSelected = nullptr;
    QLineEdit *edtTopLaps = nullptr;
    QComboBox *cbxFieldType = nullptr;
    QComboBox *cbxFieldSection = nullptr;
    QLabel *labResultsFont = nullptr;

private:
    QWidget *createChooser();
    QWidget *createOptions();
    // The grid gains a column at its right end with that code.
    void addColumn(const QString &code);
    void moveSelected(int step);
    void showLists();

    FieldChooser m_chooser;
};
