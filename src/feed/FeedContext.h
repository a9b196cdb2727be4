#pragma once

#include <QByteArray>
#include <QString>

struct TSessionInfo;

// The model state outside the decoder that the dispatcher reads and writes. The program binds it to the live
// globals (LiveSessionInfo, SessionFilter, JumpToPending, CrossingStatusText, MapFileName); tests bind their
// own.
struct FeedContext
{
    TSessionInfo &session;
    const QByteArray &sessionFilter; // empty: no session filter
    const bool &jumpToPending;       // a replay jump is seeking its target
    QString &crossingStatusText;     // the decoder's hand-over text for the input pass
    const QString &mapFileName;      // path of the loaded track map outline
};
