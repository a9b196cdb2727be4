#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/window/TfrmOdranModule.h"

void TfrmOdranModule::DefineTrack(bool fromButton)
{
    if (fromButton)
        SendOdranMessage(BridgeCommands::refresh(u"TRACKINFO"));
}
