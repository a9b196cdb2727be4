/*
 * Asks the Linux kernel how much a TCP socket's send queue holds; a failed query or another
 * platform gives 0.
 */
#include "platform/SocketSendQueue.h"

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

qint64 unacknowledgedSocketBytes(qintptr socketDescriptor)
{
#ifdef Q_OS_LINUX
    int queued = 0;
    if (socketDescriptor >= 0 && ::ioctl(int(socketDescriptor), SIOCOUTQ, &queued) == 0 && queued > 0)
        return queued;
#else
    Q_UNUSED(socketDescriptor);
#endif
    return 0;
}
