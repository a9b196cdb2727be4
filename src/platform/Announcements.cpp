/*
 * Collects announcement lines in a list model that belongs to one thread. Posts from other threads
 * are queued to that thread, while a mutex guards the time of the last post.
 */
#include "platform/Announcements.h"

#include <QCoreApplication>
#include <QThread>

Announcements::Announcements(QObject *parent)
    : QObject(parent)
{
}

Announcements &Announcements::program()
{
    static Announcements *announcements = [] {
        // The first caller may be a worker thread, so the object moves to the application's
        // thread, where queued inserts then run.
        auto *created = new Announcements;
        if (QCoreApplication *application = QCoreApplication::instance())
            created->moveToThread(application->thread());
        return created;
    }();
    return *announcements;
}

void Announcements::post(const QString &text)
{
    {
        QMutexLocker lock(&m_mutex);
        // Stamped at posting, before a queued line appears in the list.
        m_lastAnnouncementTime = QDateTime::currentDateTime();
    }
    if (QThread::currentThread() == thread())
        insert(text);
    else
        QMetaObject::invokeMethod(
            this, [this, text] { insert(text); }, Qt::QueuedConnection);
}

QDateTime Announcements::lastAnnouncementTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastAnnouncementTime;
}

void Announcements::clear()
{
    m_model.setStringList({});
}

void Announcements::insert(const QString &text)
{
    m_model.insertRow(0);
    m_model.setData(m_model.index(0), text);
    Q_EMIT announced(text);
}

bool AnnouncementHighlightExpired(const QDateTime &lastAnnouncement, const QDateTime &now)
{
    // Integer division drops the fraction: 2999 ms counts as 2 and is not expired, 3000 ms is.
    return lastAnnouncement.msecsTo(now) / 1000 > 2;
}
