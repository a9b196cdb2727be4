/*
 * Builds the track from the bridge database and lets the user rebuild its sections. DefineTrack
 * may ask the bridge for fresh track data, then updates from what the database holds now, without
 * waiting for the reply. UpdateTrack hands the work to the free function of the same name and logs
 * its exceptions.
 */
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeTrackBuild.h"
#include "bridge/window/TfrmOdranModule.h"
#include "feed/TrackDefinitionServices.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "session/TrackModel.h"

#include <QAction>

void TfrmOdranModule::DefineTrack(bool fromButton)
{
    if (fromButton)
        SendOdranMessage(BridgeCommands::refresh(u"TRACKINFO"));
    // Without an active run, an id above 0, the track is left alone.
    if (m_client->state().activeRunId.load() > 0)
        UpdateTrack();
}

void TfrmOdranModule::UpdateTrack()
{
    const auto *pitCounterSFP = findChild<QAction *>(QStringLiteral("mnuPitCounterSFP"));
    try {
        ::UpdateTrack(m_database->displayOdranDB(), m_client->state(),
                      pitCounterSFP && pitCounterSFP->isChecked(), ProgramTrackDefinitionServices());
    } catch (const std::exception &error) {
        // The track in use stays; the next "TrackInfo Complete." tries again.
        m_client->Logfile.writeEvent(
            QString(QStringLiteral("*** ERROR UpdateTrack: ") + QString::fromUtf8(error.what())));
    }
}

void TfrmOdranModule::mnuSortTrackClick()
{
    if (Dialogs::current().confirm(QStringLiteral("Reset SectionData Distances?")))
        for (TSectionData &section : Track.SectionList) {
            section.StartDistance = -1.0;
            section.LapDistance = -1.0;
        }
    // The rebuild derives the timelines' order itself; the answer changes nothing yet.
    Dialogs::current().confirm(QStringLiteral("Reset Timelines?"));
    // The rebuild runs whatever the answers were; a yes to the first only sets both distances of
    // the sections to -1.0 beforehand.
    BuildTrackSections(Track);
}
