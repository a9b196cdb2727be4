/*
 * Keeps one factory pointer for each of four hook families, null until one is installed.
 * Installing swaps in the new pointer and returns the former one, so a caller can restore it
 * later. Nothing here locks, so calls from several threads need their own ordering.
 */
#include "mainwindow/MainWindowNeighbours.h"

namespace {

RemoteSupportHooksFactory remoteSupportFactory = nullptr;
PrimaryMapHooksFactory primaryMapFactory = nullptr;
TimeCardHooksFactory timeCardFactory = nullptr;
ExcelInterfaceHooksFactory excelInterfaceFactory = nullptr;

} // namespace

// Passing null removes the current factory.
RemoteSupportHooksFactory InstallRemoteSupportHooks(RemoteSupportHooksFactory factory)
{
    return std::exchange(remoteSupportFactory, factory);
}

// May be null, so test the result before calling it.
RemoteSupportHooksFactory RemoteSupportHooksInstalled()
{
    return remoteSupportFactory;
}

PrimaryMapHooksFactory InstallPrimaryMapHooks(PrimaryMapHooksFactory factory)
{
    return std::exchange(primaryMapFactory, factory);
}

PrimaryMapHooksFactory PrimaryMapHooksInstalled()
{
    return primaryMapFactory;
}

TimeCardHooksFactory InstallTimeCardHooks(TimeCardHooksFactory factory)
{
    return std::exchange(timeCardFactory, factory);
}

TimeCardHooksFactory TimeCardHooksInstalled()
{
    return timeCardFactory;
}

ExcelInterfaceHooksFactory InstallExcelInterfaceHooks(ExcelInterfaceHooksFactory factory)
{
    return std::exchange(excelInterfaceFactory, factory);
}

ExcelInterfaceHooksFactory ExcelInterfaceHooksInstalled()
{
    return excelInterfaceFactory;
}
