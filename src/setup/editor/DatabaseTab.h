#pragma once

#include "platform/SlicedRun.h"
#include "setup/editor/CustomQuery.h"
#include "setup/editor/SetupPage.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlQueryModel;
class QSqlTableModel;
class QTabWidget;
class QTableView;
class RestoreProgress;

// The Database page: any table of the session database browsed and edited in place, a typed query, a
// session restored from another file or from a SessionInfo row (a step at a time, so Abort answers at
// once), and another session file merged into the open one.
class DatabaseTab : public SetupPage
{
    Q_OBJECT

public:
    explicit DatabaseTab(TfrmSetup &setup);
    ~DatabaseTab() override;

    void pageShown() override { tabDatabaseShow(); }

    void tabDatabaseShow();
    void cbxTablesChange();
    void UpdateCustomQuery(CustomQuery::Trigger trigger);
    void ppmDatabasePopup();
    void SelectSession();
    void mnuResizeGridClick();
    void btnSelectDatabaseClick();
    void MergeSessions();

    bool restoreRunning() const { return m_run.isRunning(); }
    SlicedRun &restoreRun() { return m_run; }

    QPushButton *btnSelectDatabase = nullptr;
    QPushButton *btnMergeSessions = nullptr;
    QTabWidget *pgDatabaseTables = nullptr;
    QComboBox *cbxTables = nullptr;
    QTableView *dbgSelectedTable = nullptr;
    QLineEdit *edtCustomQuery = nullptr;
    QTableView *dbgCustomQuery = nullptr;
    QMenu *ppmDatabase = nullptr;
    QAction *mnuSelectSession = nullptr;
    QAction *mnuResizeGrid = nullptr;
    QLabel *pnlRestoreProgress = nullptr; // the window's last status panel

    QSqlTableModel *selectedTable() const { return m_selectedTable; }
    QSqlQueryModel *customQuery() const { return m_customQuery; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createTablesPage();
    QWidget *createCustomPage();
    bool startRestore(const QString &file, double startDateTime);
    void restoreEnded();
    void resumeInput();

    SlicedRun m_run;
    std::unique_ptr<RestoreProgress> m_progress;
    CustomQuery m_query;
    QSqlTableModel *m_selectedTable = nullptr;
    QSqlQueryModel *m_customQuery = nullptr;
    QLabel *m_queryLabel = nullptr;
};
