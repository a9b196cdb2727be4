#include "RemoteTicketStore.h"

#include "RemoteProofThrottle.h"

namespace {

using KeptTicket = RemoteSupportFile::KeptTicket;

// No ticket, or the same ticket for the same server.
bool same(const KeptTicket &a, const KeptTicket &b)
{
    if (a.ticket.isEmpty() || b.ticket.isEmpty())
        return a.ticket.isEmpty() && b.ticket.isEmpty();
    return a.server == b.server && a.ticket.id == b.ticket.id;
}

// Whether a ticket issued at `issued` is kept still: a stamp ahead of the clock tells no age.
bool fresh(const QDateTime &issued)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return issued.isValid() && issued <= now && issued.msecsTo(now) < RemoteProofThrottle::TicketMs;
}

} // namespace

RemoteTicketStore::RemoteTicketStore(std::function<void(const QString &)> log)
    : m_log(std::move(log))
{
}

void RemoteTicketStore::open(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    m_fileName = fileName;
    if (fileName.isEmpty())
        return;
    const std::optional<KeptTicket> kept = RemoteSupportFile::ReadTicket(fileName);
    if (m_held.ticket.isEmpty() && kept && fresh(kept->issued)) {
        m_held = *kept;
        return;
    }
    // The file keeps what is held: a ticket past its day leaves it, rather than only going unused.
    if (!same(kept.value_or(KeptTicket()), m_held))
        save();
}

RemoteTicket RemoteTicketStore::held(const QString &server)
{
    QMutexLocker lock(&m_mutex);
    if (!m_held.ticket.isEmpty() && !fresh(m_held.issued)) {
        m_held = {};
        save();
    }
    return m_held.server == server ? m_held.ticket : RemoteTicket();
}

void RemoteTicketStore::hold(const QString &server, const RemoteTicket &ticket)
{
    QMutexLocker lock(&m_mutex);
    if (same(KeptTicket{server, ticket, {}}, m_held))
        return;
    m_held = ticket.isEmpty() ? KeptTicket() : KeptTicket{server, ticket, QDateTime::currentDateTimeUtc()};
    save();
}

void RemoteTicketStore::save()
{
    if (m_fileName.isEmpty())
        return;
    try {
        RemoteSupportFile::WriteTicket(
            m_fileName, m_held.ticket.isEmpty() ? std::nullopt : std::optional<KeptTicket>(m_held));
    } catch (const RemoteError &error) {
        m_log(QStringLiteral("client: the ticket could not be kept: ") + error.message());
    }
}
