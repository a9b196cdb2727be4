/*
 * Tries ports in turn by briefly listening on each; 0 means none could be bound.
 */
#include "FreePort.h"

#include <QCoreApplication>
#include <QTcpServer>

namespace {

constexpr int FirstPort = 20000;
constexpr int PortCount = 12000; // up to 31999, below Linux's default ephemeral range

} // namespace

quint16 FreePort()
{
    // Neighbouring process ids start 97 ports apart: 1000 gives offset 1000, 1001 gives 1097.
    static int next = int(QCoreApplication::applicationPid() * 97 % PortCount);
    for (int tries = 0; tries < PortCount; ++tries) {
        const auto port = quint16(FirstPort + next);
        next = (next + 1) % PortCount;
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}
