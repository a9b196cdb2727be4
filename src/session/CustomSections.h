#pragma once

// Adds the custom sections of the track definition file that Track does not have yet, turns a logical
// section that the file lists as custom into a custom one, and rebuilds the track.
void LoadCustomSections();
