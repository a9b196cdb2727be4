#pragma once

#include "remote/TRemoteCore.h"
#include "remote/widgets/RemoteDialogs.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QAction;
class QFileDialog;
class QLineEdit;

// A form's rectangle moved onto the desktop: its right and bottom edges pulled in first, then its left and
// top edges, so a form larger than the desktop keeps its top-left corner on it.
TRemoteFormBounds FitOnDesktop(const TRemoteFormBounds &Bounds, const QRect &Desktop);

// The program's remote-support object. Its forms are the program's windows: every top-level window and every
// analysis window frame, docked or floating (a docked frame is placed by its floating rectangle and never
// undocked from here).
//
// As support server with Mirroring on it repeats the supporter's own actions on every client: an
// application event filter sees the release that activates a button, check box, radio button or menu item
// before the widget acts and sends "click" or "check" (a handler may open a modal window, and the command
// must leave first); edits, combo boxes, list widgets and tab widgets are followed through their change
// signals; shortcuts go out as "shortcut"; and every 250 ms the open and active windows are compared with
// what was last reported ("showform", "closeform", "activate"). Only components a client can find (by path
// or caption) are sent, and OnForward may hold any back.
//
// As client it carries out the supporter's window commands (each answered before its action runs) and
// reports every message box and file dialog it shows; a file dialog is answered from the supporter's
// remote file dialog, with a path inside the allowed folders only.
class TRemoteSupport : public TRemoteCore
{
    Q_OBJECT

public:
    explicit TRemoteSupport(QObject *parent = nullptr);
    ~TRemoteSupport() override;

    // The main window: never reported as shown or closed, only when it becomes active.
    void setMainForm(QWidget *form) { m_mainForm = form; }
    // Remote support's own windows (the remote file dialog) are never reported, followed or copied.
    static void MarkSupportForm(QWidget *form);

    bool IsForm(QObject *object) const override;
    int FormCount() const override;
    QObject *GetForm(int Index) const override;
    bool IsFormVisible(QObject *object) const override;
    QObject *GetActiveForm() const override;
    bool IsSupportForm(QObject *object) const override;
    bool IsMainForm(QObject *object) const override;
    TRemoteFormBounds GetFormBounds(QObject *object) const override;
    void SetFormBounds(QObject *object, const TRemoteFormBounds &Bounds) override;
    void SetFormVisible(QObject *object, bool Visible) override;
    void CloseForm(QObject *object) override;
    void ActivateForm(QObject *object) override;

    // One server tick: the followed controls brought up to date, then the window changes sent.
    void RefreshHooks();
    void MirrorForms();
    // The controls followed through their change signals now.
    int followedCount() const { return int(m_followed.size()); }

    // One client tick: the dialogs opened and closed since the last one are reported.
    void ScanDialogs();
    // The open dialog with that id; nothing when it is gone.
    QDialog *IsOwnDialog(qint64 Handle) const;
    void CancelDialog(QDialog *Dialog);
    // The file-name edit of a file dialog; nothing when it has none.
    static QLineEdit *FindFileNameEdit(QFileDialog *Dialog);

protected:
    QString PrepareUI(const QString &Cmd, const QJsonObject &Msg, RemoteMessage &Reply,
                      std::function<void()> &Action) override;
    void BeforeCommand(const QString &Cmd) override;
    void DoRemoteDialog(const TRemoteDialogInfo &Info) override;
    void DoDialogClosed(int ClientId, qint64 Handle) override;
    void DoStarted() override;
    void DoStopping() override;
    void DoStopped() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The program's forms now, in a stable order: top-level windows, then docked frames.
    QList<QWidget *> programForms() const;
    void TimerTick();
    void follow(QWidget *control);
    void UnhookAll();
    // Whether a mirrored command would reach anyone now.
    bool mirroringLive() const;
    // Sends `Name` for the component with the members `Members` adds, when mirroring is live, OnForward
    // allows it and a client can find the component; never throws.
    void sendMirror(QObject *component, const QString &Name,
                    const std::function<void(RemoteMessage &)> &Members = {});
    void mirrorButtonRelease(QWidget *button);
    void mirrorAction(QAction *action);
    void mirrorShortCut(int key, Qt::KeyboardModifiers modifiers);
    bool IsRecentShortCut(quint16 shortCut) const;
    void SendFormCommand(const QString &Name, const QString &Key);
    QString PrepareShortCut(const QJsonObject &Msg, std::function<void()> &Action);
    QString PrepareSelect(QObject *target, const QJsonObject &Msg, std::function<void()> &Action);
    QString PrepareDialogCommand(const QString &Cmd, const QJsonObject &Msg, std::function<void()> &Action);

    QTimer m_timer;
    QPointer<QWidget> m_mainForm;
    // The followed controls by identity; an entry whose control is gone is dropped at the next tick.
    struct Followed
    {
        QPointer<QObject> target;
        QList<QMetaObject::Connection> connections;
    };
    QHash<QObject *, Followed> m_followed;
    bool m_filtering = false;
    QStringList m_knownForms;
    bool m_formsInit = false;
    QString m_activeFormKey;
    quint16 m_lastShortCut = 0;
    QElapsedTimer m_lastShortCutTick;
    // The key press last considered: a key reaches the filter several times (shortcut check, each parent).
    struct KeyStamp
    {
        quint64 time = 0;
        int key = 0;
        int modifiers = 0;
        bool operator==(const KeyStamp &) const = default;
    };
    std::optional<KeyStamp> m_lastKey;
    mutable QList<QPointer<QWidget>> m_formCache;
    RemoteDialogRegistry m_dialogIds;
    // The dialogs reported open, by id.
    QList<qint64> m_seenDialogs;
};

// The program's one remote-support object, made on first use and freed when the application ends.
TRemoteSupport &GetRemoteSupport();
