#pragma once

#include "input/InputWatchdog.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class InputThread;

// The feed connection as the configuration editor reaches it: the program's input thread, or a stand-in in
// tests.
class SetupConnection
{
public:
    virtual ~SetupConnection() = default;
    // The address and port of the current (or next) connection; none while there is no input thread.
    virtual std::optional<FeedEndpoint> endpoint() const = 0;
    // Stores the endpoint as the primary server (the one before becomes the secondary) and closes the
    // connection; the input thread's watchdog then connects there. False when the settings file could not
    // be written.
    virtual bool moveTo(const FeedEndpoint &endpoint) = 0;
    // The local address the next connection binds to.
    virtual void setLocalAddress(const QString &address) = 0;
};

// The input thread `input` gives, while there is one (the main window's comes and goes with "Connect T&S").
std::unique_ptr<SetupConnection> InputThreadConnection(std::function<InputThread *()> input);
