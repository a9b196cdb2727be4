#pragma once

#include "remote/TRemoteCore.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One entry of a client's folder listing.
struct TBrowseEntry
{
    QString Name;
    bool Dir = false;
    qint64 Size = 0;
    QString Time;
};

// Folders before files, each group by name regardless of case.
bool CompareBrowseEntries(const TBrowseEntry &a, const TBrowseEntry &b);
// A file size as the listing shows it: "1,234,567".
QString BrowseSizeText(qint64 size);

// "Remote file dialog on <client> - <title>": the supporter browses the client's allowed folders over the
// link and picks the name the client's file dialog is answered with. Opened window-modal without a nested
// loop: the answer goes out when the window finishes, the path with Open, cancel with Cancel, Esc or the
// close box, nothing when the client's dialog went away first. Replies that arrive after the window is gone
// are dropped.
class TRemoteBrowseForm : public QDialog
{
    Q_OBJECT

public:
    TRemoteBrowseForm(TRemoteCore &ASupport, int AClientId, qint64 ADlg, const QString &ATitle,
                      const QString &AClientName);
    ~TRemoteBrowseForm() override;

    int clientId() const { return FClientId; }
    qint64 dialogHandle() const { return FDlg; }
    QString current() const { return FCurrent; }
    QString result() const { return FResult; }

    // The client's dialog closed: the window closes and answers nothing.
    void RemoteClosed();
    void Navigate(const QString &Path);
    void UpClick();
    void OkClick();

    // The browse windows open now.
    static QList<TRemoteBrowseForm *> OpenForms();

private:
    void DrivesReply(bool Ok, const QJsonObject *Reply, const QString &Err);
    void ListReply(bool Ok, const QJsonObject *Reply, const QString &Err);
    void DrivesChange();
    void ListDblClick(QTreeWidgetItem *item);
    void ListSelectItem();
    void answer(int result);
    // Replies are checked against the window's own life, killed when it goes.
    TRemoteReplyProc whileAlive(void (TRemoteBrowseForm::*reply)(bool, const QJsonObject *, const QString &));

    TRemoteCore &FSupport;
    int FClientId;
    qint64 FDlg;
    std::shared_ptr<TRemoteLife> FLife = std::make_shared<TRemoteLife>();
    QString FResult;
    bool FRemoteGone = false;
    QString FCurrent;
    QStringList FRoots;
    QComboBox *FDrives;
    QLineEdit *FPath;
    QPushButton *FUp;
    QTreeWidget *FList;
    QLineEdit *FName;
    QPushButton *FOk;
    QPushButton *FCancel;
    QLabel *FStatus;
};
