#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class DatabaseTab;
class GeneralTab;
class IniFile;
class PitStopsTab;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class ReportsTab;
class SetupConnection;
class SetupPage;
class TfrmMain;
class TrackEditorTab;

// "Setup": one window of pages over every setting of the program. It keeps no value of its own: each
// control shows a menu item's check, a settings global, or a colour or font of the window that owns it, and
// writes back there; only the owners write files (Apply asks the main window's settings save). Made last at
// start-up, hidden until File > Configuration or Track Editor shows it, and kept until the program ends.
class TfrmSetup : public QWidget
{
    Q_OBJECT

public:
    TfrmSetup(TfrmMain &main, std::unique_ptr<SetupConnection> connection);
    ~TfrmSetup() override;

    TfrmMain &main() const { return m_main; }
    SetupConnection &connection() const { return *m_connection; }

    QTabWidget *pgMain = nullptr;
    QStatusBar *StatusBar = nullptr;
    GeneralTab &general() const { return *m_general; }
    TrackEditorTab &trackEditor() const { return *m_trackEditor; }
    DatabaseTab &database() const { return *m_database; }
    PitStopsTab &pitStops() const { return *m_pitStops; }
    ReportsTab &reports() const { return *m_reports; }
    // The page of that name ("tabPitStops"); null when there is none.
    SetupPage *page(const QString &name) const;
    SetupPage *currentPage() const;

    // Shows the editor on the named page (the last one shown when empty) and brings it forward.
    void showEditor(const QString &pageName = {});

    // Every control from the live state; runs no handler and writes no setting.
    void RefreshSettings();
    // "Apply": the folders, the numeric fields, the feed connection and the address history, then the
    // options re-applied and every setting saved. A field that does not convert turns red and keeps its
    // value; the others are still applied. A history that cannot be written stops it before the save.
    void ApplySettings();
    // Leaving one of the numeric edits takes its value alone (SetupFields).
    void FieldChanged(QLineEdit *edit);

    // Runs when the user leaves the control, or presses Enter in it on a page without a default button.
    void onLeave(QWidget *control, std::function<void()> handler);

    // The window's own section: its bounds and the page last shown; its controls are not kept.
    void SaveSettings(IniFile &file) const;
    void LoadSettings(const IniFile &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addPage(SetupPage *page);
    // The caption becomes "Settings - " and the page shown (a report page on the Reports page); until the
    // first change it stays "Setup".
    void pgMainChange(int index);
    bool handleKey(QObject *watched, int key);
    void refreshFields();
    void applyFields();

    TfrmMain &m_main;
    std::unique_ptr<SetupConnection> m_connection;
    GeneralTab *m_general = nullptr;
    TrackEditorTab *m_trackEditor = nullptr;
    DatabaseTab *m_database = nullptr;
    PitStopsTab *m_pitStops = nullptr;
    ReportsTab *m_reports = nullptr;
    QList<SetupPage *> m_pages;
    QHash<QWidget *, std::function<void()>> m_leaveHandlers;
};
