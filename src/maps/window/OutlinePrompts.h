#pragma once

// The questions the car maps ask about the outline that highlights a car: the track map and the linear
// gap map ask them alike.

// "Set Outline Width": the typed whole number becomes `width`; any other answer keeps it.
void AskOutlineWidth(int &width);
// "Pass Around Eligible" checked: the pass-around colour of every window, then the outline width.
void AskPassAroundLooks(int &outlineWidth);
