#pragma once

#include "common/SelfUpdate.h"

#include <QNetworkAccessManager>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About window and the program's self-update: the program's name, title, file, version, developer and
// copyright, and the update check, download and install against the server set in [Updater] Host. The
// buttons enable themselves as each step succeeds.
class TZembritUpdater : public QWidget
{
    Q_OBJECT

public:
    explicit TZembritUpdater(const QString &programFile, QWidget *parent = nullptr);

    SelfUpdate &updater() { return m_update; }
    QString currentVersion() const { return m_currentVersion; }
    // What installing reaches outside the program (question, folder, launch); the desktop's by default.
    UpdateInstall &installSteps() { return m_steps; }

    // "Check Update", "Download" and "Install Update".
    void CheckUpdate();
    void DownloadUpdate();
    void btnInstallUpdateClick();

    // The start-up check: `newVersionAvailable` reports a newer version on the server.
    void NeedUpdate();
    // "New Version Available. Updated <date> V<new> vs Current Version V<current>."
    QString newVersionNotice() const;
    // A double click on the window: its pixels per inch in the caption for a second.
    void FormDblClick();

    QLabel *labApplicationName;
    QLabel *labApplicationTItle;
    QLabel *labApplicationExe;
    QLabel *labApplicationVersion;
    QLabel *labDeveloper;
    QLabel *labCopyright;
    QLabel *labConnectionState;
    QPushButton *btnCheckUpdate;
    QPushButton *btnDownloadUpdate;
    QPushButton *btnInstallUpdate;
    QPlainTextEdit *mmoUpdate;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

Q_SIGNALS:
    void newVersionAvailable(const QString &notice);
    // The new program has started: the program quits now, asking nothing.
    void restartRequested();

private:
    void fillLabels();
    void checked(bool newerOffered);
    void log(const QString &line);

    QString m_programFile;
    QString m_currentVersion;
    QNetworkAccessManager m_manager;
    SelfUpdate m_update;
    UpdateInstall m_steps;
    bool m_startupCheck = false;
    // Puts back the caption the double click replaced.
    QTimer m_captionBack;
    QString m_caption;
};
