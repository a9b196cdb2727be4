#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QStringListModel>

// Race control notes, pit lane notices, session changes, transfer results and the program's own notices:
// lines for the user, newest first. Any thread may post; the list changes only on the GUI thread, in the
// order of the posts. A poster never waits for the GUI thread: a waiting poster would deadlock a shutdown
// that waits for it.
class Announcements : public QObject
{
    Q_OBJECT

public:
    explicit Announcements(QObject *parent = nullptr);

    // Safe from any thread.
    void post(const QString &text);
    QDateTime lastAnnouncementTime() const;

    // GUI thread: the texts, newest at row 0.
    QStringListModel &model() { return m_model; }
    QStringList texts() const { return m_model.stringList(); }
    void clear();

    // The program's announcements, living on the GUI thread.
    static Announcements &program();

Q_SIGNALS:
    // On the GUI thread, once the text is row 0: the list scrolls to the top and takes the highlight.
    void announced(const QString &text);

private:
    void insert(const QString &text);

    QStringListModel m_model;
    mutable QMutex m_mutex;
    QDateTime m_lastAnnouncementTime;
};

// The list's highlight goes back once more than 2 whole seconds have passed since the last announcement.
bool AnnouncementHighlightExpired(const QDateTime &lastAnnouncement, const QDateTime &now);
