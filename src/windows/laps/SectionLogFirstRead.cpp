#include "windows/laps/SectionLogFirstRead.h"

#include <QThread>

SectionLogFirstRead::SectionLogFirstRead(QObject *parent)
    : QObject(parent)
{
}

SectionLogFirstRead::~SectionLogFirstRead()
{
    cancel();
}

bool SectionLogFirstRead::readsBeside(const DbFiles &files)
{
    return !files.sessionFile.isEmpty() && !files.sessionTablesInMemory;
}

void SectionLogFirstRead::start(const DbFiles &files, bool listing)
{
    cancel();
    m_files = files;
    m_outcome = std::make_shared<Outcome>();
    // The connection is opened, used and closed on the reading thread, which it belongs to.
    m_thread = QThread::create([outcome = m_outcome, files, listing] {
        DbConnection connection;
        if (!connection.open(files)) {
            outcome->error = connection.lastError();
            return;
        }
        DbSectionLogReader reader(connection);
        outcome->source.setReader(&reader);
        outcome->ok = outcome->source.update(listing, &outcome->error);
    });
    // A finish queued by a thread dropped since finds another thread, or none, and says nothing.
    connect(m_thread, &QThread::finished, this, [this] {
        if (m_thread && m_thread->isFinished())
            Q_EMIT finished();
    });
    m_thread->start();
}

void SectionLogFirstRead::cancel()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_outcome.reset();
}

bool SectionLogFirstRead::take(SectionTimeSource &read, QString *error)
{
    // A thread that said it finished has only its own ending left to run.
    if (!m_thread || !m_thread->isFinished()) {
        if (error)
            *error = QStringLiteral("The section log is still being read");
        return false;
    }
    const std::shared_ptr<Outcome> outcome = std::move(m_outcome);
    cancel();
    if (!outcome->ok) {
        if (error)
            *error = outcome->error;
        return false;
    }
    read = std::move(outcome->source);
    return true;
}
