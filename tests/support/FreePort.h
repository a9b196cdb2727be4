#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 that nothing listens on, for a test that hands the number to a server or a child
// program before anything binds it. The ports come from below the system's ephemeral range, so an outgoing
// connection of a test running alongside can't take one in the moment between choosing it and listening on
// it, and each test program walks them from its own starting point.
quint16 FreePort();
