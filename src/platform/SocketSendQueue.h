#pragma once

#include <QtGlobal>

// Bytes written to a connected TCP socket that its peer has not acknowledged yet: what still waits in the
// system's send queue. A writer learns from it what its peer has taken, not what the system's buffers took;
// 0 where the system does not tell.
qint64 unacknowledgedSocketBytes(qintptr socketDescriptor);
