#pragma once

// Puts the bridge module window into the window table: made at every start, third, hidden, with the
// settings save of the main window writing its section.
void InstallBridgeWindows();
