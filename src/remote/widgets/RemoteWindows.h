#pragma once

// The remote family's install routine: every main window made afterwards runs remote support through a
// RemoteSupportMenu over the program's one remote-support object.
void InstallRemoteWindows();
