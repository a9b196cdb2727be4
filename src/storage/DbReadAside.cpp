#include "storage/DbReadAside.h"

#include <QThread>

DbReadAside::DbReadAside(QObject *parent)
    : QObject(parent)
{
}

DbReadAside::~DbReadAside()
{
    cancel();
}

bool DbReadAside::readsBeside(const DbFiles &files)
{
    return !files.sessionFile.isEmpty() && !files.sessionTablesInMemory;
}

void DbReadAside::start(const DbFiles &files, Read read)
{
    cancel();
    m_outcome = std::make_shared<Outcome>();
    // The connection is opened, used and closed on the reading thread, which it belongs to.
    m_thread = QThread::create([outcome = m_outcome, files, read = std::move(read)] {
        DbConnection connection;
        if (!connection.open(files)) {
            outcome->error = connection.lastError();
            return;
        }
        outcome->ok = read(connection, &outcome->error);
    });
    // A finish queued by a thread dropped since finds another thread, or none, and says nothing.
    connect(m_thread, &QThread::finished, this, [this] {
        if (m_thread && m_thread->isFinished())
            Q_EMIT finished();
    });
    m_thread->start();
}

void DbReadAside::cancel()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_outcome.reset();
}

bool DbReadAside::take(QString *error)
{
    // A thread that said it finished has only its own ending left to run.
    if (!m_thread || !m_thread->isFinished()) {
        if (error)
            *error = QStringLiteral("The read is still under way");
        return false;
    }
    const std::shared_ptr<Outcome> outcome = std::move(m_outcome);
    cancel();
    if (!outcome->ok && error)
        *error = outcome->error;
    return outcome->ok;
}
