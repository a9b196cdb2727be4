/*
 * Lets the user choose, order and remove the columns of the main window's session results grid.
 * The grid holds the real columns, while m_chooser keeps the matching lists of selected and
 * available codes. An edit changes both and then calls showLists to refill the two list boxes, so
 * a new edit path has to touch grid and chooser alike. RefreshSettings rebuilds the chooser from
 * the grid's titles, which brings them together again after changes made elsewhere. The options
 * beside the lists mirror menu items of the main window.
 */
#include "setup/editor/ResultsTab.h"

#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "setup/editor/SetupControls.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ResultsTab::ResultsTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabResults"), QStringLiteral("Session Results"))
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createChooser(), 2);
    layout->addWidget(createOptions(), 1);
}

// Lays out a grid whose columns are the available fields, the add and remove arrows, the selected
// fields and the move arrows. The two rows below add codes that are put together from typed input.
QWidget *ResultsTab::createChooser()
{
    auto *group = new QWidget(this);
    auto *grid = new QGridLayout(group);
    const auto list = [&](const char *name, const QString &caption, int column) {
        auto *made = new QListWidget(group);
        made->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(caption, group), 0, column);
        grid->addWidget(made, 1, column);
        connect(made, &QListWidget::itemClicked, this, [this, made] { UpdateHint(made); });
        // Moving with the keyboard changes the row without a click, so the hint listens to both
        // signals.
        connect(made, &QListWidget::currentRowChanged, this, [this, made] { UpdateHint(made); });
        return made;
    };
    const auto button = [&](const char *name, const char *caption, auto handler) {
        auto *made = new QPushButton(QString::fromUtf8(caption), group);
        made->setObjectName(QLatin1String(name));
        made->setMaximumWidth(32);
        connect(made, &QPushButton::clicked, this, handler);
        return made;
    };
    lbxFields = list("lbxFields", QStringLiteral("Available Fields"), 0);
    lbxSelected = list("lbxSelected", QStringLiteral("Selected Fields"), 2);
    // The slot takes no argument, so the signal's item is dropped and addField works from the
    // current row, as it does for the arrow button.
    connect(lbxFields, &QListWidget::itemDoubleClicked, this, &ResultsTab::addField);
    connect(lbxSelected, &QListWidget::itemDoubleClicked, this, &ResultsTab::removeField);

    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(button("btnRight", "˃", &ResultsTab::addField));
    arrows->addWidget(button("btnLeft", "˂", &ResultsTab::removeField));
    arrows->addStretch(1);
    grid->addLayout(arrows, 1, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(button("btnUP", "˄", &ResultsTab::btnUPClick));
    moves->addWidget(button("btnDown", "˅", &ResultsTab::btnDownClick));
    moves->addStretch(1);
    grid->addLayout(moves, 1, 3);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("TOP_"), group));
    edtTopLaps = new QLineEdit(group);
    edtTopLaps->setObjectName(QStringLiteral("edtTopLaps"));
    edtTopLaps->setMaximumWidth(60);
    top->addWidget(edtTopLaps);
    top->addWidget(button("btnAddTopLaps", "˃", &ResultsTab::addTopAverageLaptimes));
    top->addStretch(1);
    grid->addLayout(top, 2, 0, 1, 3);

    auto *custom = new QHBoxLayout;
    cbxFieldType = new QComboBox(group);
    cbxFieldType->setObjectName(QStringLiteral("cbxFieldType"));
    cbxFieldType->setEditable(true);
    cbxFieldType->addItems(SectionFieldTypes());
    cbxFieldType->setEditText(QStringLiteral("Select"));
    // Given a callback instead of fixed entries, so the sections come from the track as it is when
    // the callback runs.
    cbxFieldSection = new DropDownComboBox([this](QComboBox &box) { UpdateSectionsList(box); }, group);
    cbxFieldSection->setObjectName(QStringLiteral("cbxFieldSection"));
    cbxFieldSection->setEditable(true);
    cbxFieldSection->setEditText(QStringLiteral("Select"));
    custom->addWidget(cbxFieldType);
    custom->addWidget(cbxFieldSection);
    custom->addWidget(button("btnAddCustomField", "˃", &ResultsTab::AddCustomField));
    custom->addStretch(1);
    grid->addLayout(custom, 3, 0, 1, 3);
    return group;
}

QWidget *ResultsTab::createOptions()
{
    auto *group = new QWidget(this);
    auto *column = new QVBoxLayout(group);
    const auto mirror = [&](const char *name, const QString &caption, const char *item) {
        auto *made = new QCheckBox(caption, group);
        made->setObjectName(QLatin1String(name));
        column->addWidget(made);
        addMirror({made, QStringLiteral("frmMain"), QLatin1String(item)});
    };
    mirror("ckFullName", QStringLiteral("Full Name"), "mnuFullName");
    mirror("ckSortByQRank", QStringLiteral("Sort by QRank"), "mnuSortbyQRank");
    mirror("ckCarColorRows", QStringLiteral("Car Color Row"), "mnuCarColorRows");
    mirror("ckIncludeTowCar", QStringLiteral("Include Tow Car"), "mnuIncludeTowCar");
    mirror("ckResultsShowAsSpeed", QStringLiteral("Show As Speed"), "mnuResultsShowAsSpeed");

    auto *form = new QFormLayout;
    const auto edit = [&](const char *name, const QString &label) {
        auto *made = new QLineEdit(group);
        made->setObjectName(QLatin1String(name));
        made->setMaximumWidth(80);
        form->addRow(label, made);
    };
    edit("edtResultsDigits", QStringLiteral("Results Digits"));
    edit("edtHoldTime", QStringLiteral("Highlight Time"));
    column->addLayout(form);
    labResultsFont = new SwatchLabel(
        QStringLiteral("Results Font"), false, [this] { SetResultsFont(); }, group);
    labResultsFont->setObjectName(QStringLiteral("labResultsFont"));
    column->addWidget(labResultsFont);
    column->addStretch(1);
    return group;
}

// Empty columns go first, because the chooser is then built from the titles that remain and its
// positions have to agree with the grid's columns.
void ResultsTab::RefreshSettings()
{
    SetupPage::RefreshSettings();
    TfrmMain &main = m_setup.main();
    // Deleting column 2 turns column 5 into column 4, so this loop depends on EmptyColumns giving
    // the indexes from right to left.
    for (int column : FieldChooser::EmptyColumns(main.resultsModel().titles())) {
        main.SelectedColumn = column;
        main.DeleteColumn();
    }
    m_chooser.refresh(main.resultsModel().titles());
    showLists();
    labResultsFont->setFont(main.sgdSessionResults->font());
    QPalette palette = labResultsFont->palette();
    palette.setColor(QPalette::Window, main.palette().color(QPalette::Window));
    labResultsFont->setPalette(palette);
}

void ResultsTab::showLists()
{
    // Refilled lists have no selection, so a second click of an arrow acts on nothing.
    const auto fill = [](QListWidget *list, const QStringList &codes) {
        // Keeps clear() and the row reset from calling UpdateHint while the list is half filled.
        // That is also why the tooltip is emptied by hand below.
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(codes);
        list->setCurrentRow(-1);
        list->setToolTip({});
    };
    fill(lbxSelected, m_chooser.selected());
    fill(lbxFields, m_chooser.available());
}

// Drives the main window's own column editing: nothing selected, a new column inserted, the code
// placed in its field box. changeResultsField takes no argument, so the code has to be in the box
// before the call. The chooser is not touched here; callers add the code to it themselves.
void ResultsTab::addColumn(const QString &code)
{
    TfrmMain &main = m_setup.main();
    main.SelectedColumn = -1;
    main.InsertColumn();
    main.cbxFieldList->setEditText(code);
    main.changeResultsField();
}

void ResultsTab::addField()
{
    const int row = lbxFields->currentRow();
    if (row < 0)
        return;
    const QString code = lbxFields->item(row)->text();
    addColumn(code);
    m_chooser.add(code);
    showLists();
}

void ResultsTab::removeField()
{
    const int row = lbxSelected->currentRow();
    if (row < 0)
        return;
    const QString code = m_chooser.remove(row);
    TfrmMain &main = m_setup.main();
    // The column is found by its title, ignoring case, and not by the list row. If the grid has no
    // such column, only the lists change.
    const int column = main.resultsModel().findTitle(code, Qt::CaseInsensitive);
    if (column >= 0) {
        main.SelectedColumn = column;
        main.DeleteColumn();
    }
    showLists();
}

// Moves the chosen field one place in both chooser and grid. Calls with no selection, or with the
// top row going up, are left for m_chooser.move to turn down.
void ResultsTab::moveSelected(int step)
{
    const int row = lbxSelected->currentRow();
    // The list position stands for the column: a refresh lists each code once, left to right.
    GridModel &grid = m_setup.main().resultsModel();
    // The grid's limit is tested first because move already changes the chooser when it succeeds.
    // With four columns, row 3 and step +1 give 4, and the method returns with both sides
    // untouched.
    if (row + step >= grid.columnCount() || !m_chooser.move(row, step))
        return;
    grid.moveColumn(row, row + step);
    showLists();
    // showLists has cleared the selection, so the moved row is chosen again and repeated clicks
    // carry the same field along.
    lbxSelected->setCurrentRow(row + step);
}

void ResultsTab::btnUPClick()
{
    moveSelected(-1);
}

void ResultsTab::btnDownClick()
{
    moveSelected(+1);
}

// An empty code means the entry gave no usable field; the focus returns to the box and nothing is
// added.
void ResultsTab::addTopAverageLaptimes()
{
    const QString code = TopLapsCode(edtTopLaps->text());
    if (code.isEmpty()) {
        edtTopLaps->setFocus();
        return;
    }
    addColumn(code);
    m_chooser.add(code);
    showLists();
}

// SectionField judges the two texts together. A missing part puts the focus on its box and names
// it in a message, and only a complete code changes grid and lists.
void ResultsTab::AddCustomField()
{
    const SectionFieldCode field = SectionField(cbxFieldType->currentText(), cbxFieldSection->currentText());
    switch (field.outcome) {
    case SectionFieldCode::NeedType:
        cbxFieldType->setFocus();
        Dialogs::current().showMessage(QStringLiteral("Select Field Type"));
        return;
    case SectionFieldCode::NeedSection:
        cbxFieldSection->setFocus();
        Dialogs::current().showMessage(QStringLiteral("Select Section"));
        return;
    case SectionFieldCode::Code:
        addColumn(field.code);
        m_chooser.add(field.code);
        showLists();
        return;
    }
}

// Adds the track's sections that the box lacks and keeps the entries already there.
// MatchFixedString ignores case, so "s1" and "S1" count as one.
void ResultsTab::UpdateSectionsList(QComboBox &box)
{
    const QString text = box.currentText();
    for (const TSectionData &section : Track.SectionList)
        if (box.findText(section.Name, Qt::MatchFixedString) < 0)
            box.addItem(section.Name);
    // Adding the first item to an empty box selects it and overwrites the typed text, so the text
    // saved above is put back.
    box.setEditText(text);
}

// A current item can be unselected, and then the list shows no hint.
void ResultsTab::UpdateHint(QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    list->setToolTip(item && item->isSelected() ? FieldHint(item->text()) : QString());
}

void ResultsTab::SetResultsFont()
{
    m_setup.main().setResultsFont();
    // Refreshes the whole editor so that the font sample here takes over the grid's new font.
    m_setup.RefreshSettings();
}
