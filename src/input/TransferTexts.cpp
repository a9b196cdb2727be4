/*
 * Maps each socket state to one status text; closing reads the same as unconnected, and host
 * lookup the same as connecting.
 */
#include "input/TransferTexts.h"

namespace TransferTexts {

QString socketState(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
    case QAbstractSocket::ClosingState:
        return QStringLiteral("Get Session - Closed");
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("Get Session - Connecting");
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("Get Session - Connected");
    case QAbstractSocket::BoundState:
        return QStringLiteral("Get Session - Bound");
    case QAbstractSocket::ListeningState:
        return QStringLiteral("Get Session - Listening");
    }
    // The switch has no default, so this is reached only by a value outside the enumerators
    // handled above.
    return QStringLiteral("Get Session - Invalid State");
}

} // namespace TransferTexts
