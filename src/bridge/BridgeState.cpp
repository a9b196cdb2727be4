/*
 * Holds the code behind the state that the bridge's threads share. Each list or text access takes
 * its own mutex for that one call and hands out a copy, so no caller keeps a reference to guarded
 * data. The burst counters are plain atomics, reached by kind.
 */
#include "bridge/BridgeState.h"

QStringList SharedNames::names() const
{
    QMutexLocker locker(&m_mutex);
    return m_names;
}

void SharedNames::append(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    m_names.append(name);
}

void SharedNames::assign(const QStringList &names)
{
    QMutexLocker locker(&m_mutex);
    m_names = names;
}

void SharedNames::clear()
{
    QMutexLocker locker(&m_mutex);
    m_names.clear();
}

BurstProgress &BridgeState::burst(BridgeBurst kind)
{
    switch (kind) {
    case BridgeBurst::SectionTimes:
        return SectionTimes;
    case BridgeBurst::LineCrossings:
        return LineCrossings;
    case BridgeBurst::Weather:
        return Weather;
    case BridgeBurst::Laps:
        return Laps;
    case BridgeBurst::PitStops:
        // Leaves the switch so that the last return covers this kind and the function returns on
        // every path.
        break;
    }
    return PitStops;
}

// A record decoded under serial 4 but applied once the serial is 5 is left out.
void BridgeState::addApplied(BridgeBurst kind, quint32 serial)
{
    BurstProgress &progress = burst(kind);
    if (progress.serial.load() == serial)
        progress.count.fetch_add(1, std::memory_order_relaxed);
}

QString BridgeState::LastCollectionName() const
{
    QMutexLocker locker(&m_collectionMutex);
    return m_lastCollectionName;
}

void BridgeState::setLastCollectionName(QStringView type)
{
    QMutexLocker locker(&m_collectionMutex);
    // Most collection lines repeat the type before them: compare, and only copy a new one.
    if (m_lastCollectionName != type)
        m_lastCollectionName = type.toString();
}
