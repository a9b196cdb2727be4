#include "mainwindow/MainWindowNeighbours.h"

namespace {

RemoteSupportHooksFactory remoteSupportFactory = nullptr;

} // namespace

RemoteSupportHooksFactory InstallRemoteSupportHooks(RemoteSupportHooksFactory factory)
{
    return std::exchange(remoteSupportFactory, factory);
}

RemoteSupportHooksFactory RemoteSupportHooksInstalled()
{
    return remoteSupportFactory;
}
