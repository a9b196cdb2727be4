#pragma once

#include "platform/Clock.h"

#include <QString>

class SessionDatabase;

// The abort request of a running restore: the window that started it sets it while the restore runs (the
// configuration editor's restore button turns into an abort button). Each restore clears it when it starts.
extern bool RestoreFromSetup;

// Where a restore shows how far it got and learns that the user wants it to stop. The default shows
// nothing and reads RestoreFromSetup.
class RestoreProgress
{
public:
    virtual ~RestoreProgress();
    // A progress text of several lines joined by CR LF (see oneLineProgress for a one-line panel).
    virtual void show(const QString &text);
    virtual bool cancelled() const;
    // Every car's laps are back; a progress label on a form of its own hides that form now.
    virtual void lapsRestored();
};

// A progress text for a one-line status panel: each CR LF becomes " - ".
QString oneLineProgress(const QString &text);

// Rebuilds the live session from the open session database: the session whose SessionInfo row has that
// StartDateTime (0 or less, or none that matches: the newest one), after asking the user for its code
// through Dialogs; its track, every car's entry, standings, stints, laps, section times and crossings, the
// derived bests and orders, the team car and the flag periods. Cars already in the model are found and
// updated, not added again. The caller commits its pending pass first and runs no feed pass until it
// returns; the restore itself never processes window events. Failures go to the program log.
void RestoreSession(SessionDatabase &database, RestoreProgress &progress, bool hideWhenDone,
                    double startDateTime, const Clock &clock = Clock::system());
