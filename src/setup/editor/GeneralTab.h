#pragma once

#include "setup/editor/SetupPage.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The General page: the direct feed connection with its address history, the log and database folders with
// their clean-up, the grid colours, display options, thresholds and digits, the session filter, the
// followed cars and the race type, and the button that brings up the bridge window.
class GeneralTab : public SetupPage
{
    Q_OBJECT

public:
    explicit GeneralTab(TfrmSetup &setup);

    void RefreshSettings() override;
    void pageShown() override;
    // The two folders, taken as typed.
    void applySettings() override;
    QAbstractButton *defaultButton() const override;

    // The folders and the connection as the main window's Configuration command hands them over.
    void setFolders(const QString &logPath, const QString &databasePath);
    void setConnection(const QString &address, const QString &port);

    // Apply's connection step: with an input thread and an address typed, a changed address or port closes
    // the connection and stores the new server, which the input thread connects to next.
    void applyConnection();
    // The typed address first in the history, and the history written; an empty address leaves both alone.
    // False (the user told) when the file could not be written.
    bool saveAddressHistory();
    // Leaving the address or port box: the connection step and the history, with an input thread only;
    // the address box then shows the connection's address.
    void UpdateConnectionSettings();
    // The history read again from the data folder (at creation and on a settings import).
    void readAddressHistory();
    QStringList addressHistory() const;

    QComboBox *edtAddress = nullptr;
    QLineEdit *edtPort = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnResetInput = nullptr;
    QPushButton *btnLaunchTS = nullptr;
    QComboBox *cbxLocalAddr = nullptr;
    QLineEdit *edtLogPath = nullptr;
    QPushButton *btnLogPath = nullptr;
    QPushButton *btnDeleteLogfiles = nullptr;
    QLineEdit *edtDatabasePath = nullptr;
    QPushButton *btnDatabasePath = nullptr;
    QPushButton *btnDeleteSessionFiles = nullptr;
    QLineEdit *edtHighlightCar = nullptr;
    QLineEdit *edtRowsToShade = nullptr;
    QLineEdit *edtSessionFilter = nullptr;
    QCheckBox *ckExcludeOtherClasses = nullptr;
    QCheckBox *ck01ms = nullptr;
    QCheckBox *ckDontLogTelemetry = nullptr;
    QCheckBox *ckDoubleBuffered = nullptr;
    QList<QRadioButton *> rdoTimeDistance;
    QLabel *labAnnouncements = nullptr;

    // The bridge button shows while the bridge window exists.
    void showBridgeButton();

private:
    QWidget *createConnection();
    QWidget *createFolders();
    QWidget *createColors();
    QWidget *createOptions();
    QWidget *createValues();
    void setAddressHistory(const QStringList &history);
    void deleteHistoryEntry();
    void btnResetInputClick();
    void btnLaunchTSClick();
    void chooseFolder(QLineEdit *edit, const QString &title);
    void cleanFolder(QLineEdit *edit, const QString &question, const QStringList &masks);
    QStringList sparedFiles() const;
    void setHighlightCar();
    void UpdateRowsToShade();
    void edtSessionFilterChange();
    void refreshColors();

    struct Swatch
    {
        QLabel *label;
        std::function<qint32()> color;
    };
    QList<Swatch> m_swatches;
};
