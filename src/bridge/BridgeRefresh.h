#pragma once

#include <QStringList>

class BridgeClient;
class DbConnection;

// The refreshes the user, the main window and the load-all prompt ask the timing helper for. Before a full or
// minimal refresh the active run's event, track and track solution are worked out again through the display
// connection (none while the bridge database is closed). Main thread.
class BridgeRefresh
{
public:
    BridgeRefresh(BridgeClient &client, DbConnection *display);

    // Every object of the followed run: "$REFRESH" alone.
    void RefreshAll();
    // The objects a new run needs first, without pauses.
    void RefreshMinimal();

    // What the minimal refresh asks for, in order.
    static const QStringList &minimalObjects();
    // What a run choice asks for after "$ODRANSERVER RUNID", 100 ms apart.
    static const QStringList &runChoiceObjects();

private:
    void start(const QString &kind);

    BridgeClient &m_client;
    DbConnection *m_display;
};
