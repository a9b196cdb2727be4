#pragma once

// An office that takes every connection on its pipe and never answers: what a frozen office looks like to
// the program. It counts the connections it took and holds them until it goes.

#include <QString>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class MuteOffice
{
public:
    explicit MuteOffice(const QString &pipeName)
        // Where the office runtime keeps the pipes of the user who made them.
        : m_path(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName).toStdString())
    {
        ::unlink(m_path.c_str());
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_listening =
            m_listener >= 0 &&
            ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 &&
            ::listen(m_listener, 8) == 0;
        if (m_listening)
            m_thread = std::thread([this] {
                for (;;) {
                    const int connection = ::accept(m_listener, nullptr, nullptr);
                    if (connection < 0)
                        return;
                    std::lock_guard lock(m_mutex);
                    m_connections.push_back(connection);
                }
            });
    }
    ~MuteOffice()
    {
        if (m_listener >= 0) {
            ::shutdown(m_listener, SHUT_RDWR);
            ::close(m_listener);
        }
        if (m_thread.joinable())
            m_thread.join();
        // Its connections close: a call still waiting on one ends.
        for (const int connection : m_connections)
            ::close(connection);
        ::unlink(m_path.c_str());
    }
    MuteOffice(const MuteOffice &) = delete;
    MuteOffice &operator=(const MuteOffice &) = delete;

    bool isListening() const { return m_listening; }
    int connections() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_connections.size());
    }

private:
    std::string m_path;
    int m_listener = -1;
    bool m_listening = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<int> m_connections;
};
