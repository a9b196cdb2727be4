/*
 * Registers a factory that hands over a new menu; the shared support object is fetched when the
 * factory runs.
 */
#include "remote/widgets/RemoteWindows.h"

#include "remote/widgets/RemoteSupportMenu.h"
#include "remote/widgets/TRemoteSupport.h"

void InstallRemoteWindows()
{
    InstallRemoteSupportHooks([](TfrmMain &main) -> std::unique_ptr<RemoteSupportHooks> {
        return std::make_unique<RemoteSupportMenu>(main, GetRemoteSupport());
    });
}
