#pragma once

#include "setup/editor/SetupConnection.h"

// The editor's connection in tests that run no feed: no endpoint; a move succeeds or fails as the test says.
class NoConnection : public SetupConnection
{
public:
    explicit NoConnection(bool movesSucceed = false)
        : m_movesSucceed(movesSucceed)
    {
    }

    std::optional<FeedEndpoint> endpoint() const override { return std::nullopt; }
    bool moveTo(const FeedEndpoint &) override { return m_movesSucceed; }
    void setLocalAddress(const QString &) override {}

private:
    bool m_movesSucceed;
};
