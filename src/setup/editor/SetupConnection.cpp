#include "setup/editor/SetupConnection.h"

#include "common/DataFolder.h"
#include "input/InputThread.h"

namespace {

class InputThreadLink : public SetupConnection
{
public:
    explicit InputThreadLink(std::function<InputThread *()> input)
        : m_input(std::move(input))
    {
    }

    std::optional<FeedEndpoint> endpoint() const override
    {
        if (InputThread *thread = m_input())
            return thread->connectionState().endpoint;
        return std::nullopt;
    }

    bool moveTo(const FeedEndpoint &endpoint) override
    {
        InputThread *thread = m_input();
        if (!thread)
            return true;
        // The new server is the primary one before the old connection closes: a reconnection the watchdog
        // starts in between must not go back to the old server. Written here on the GUI thread, so the
        // settings save that follows reads the new servers.
        thread->worker().setEndpoint(endpoint);
        const bool saved = thread->worker().saveServerSettings(SettingsFileBase);
        // Waits only for the input thread to run the close, never runs window messages meanwhile.
        thread->closeConnection();
        return saved;
    }

    void setLocalAddress(const QString &address) override
    {
        if (InputThread *thread = m_input())
            thread->worker().setLocalAddress(address);
    }

private:
    std::function<InputThread *()> m_input;
};

} // namespace

std::unique_ptr<SetupConnection> InputThreadConnection(std::function<InputThread *()> input)
{
    return std::make_unique<InputThreadLink>(std::move(input));
}
