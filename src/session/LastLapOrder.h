#pragma once

// LastLapOrder over the display view: the cars still circulating (a last lap completed within two of its
// lap times), fastest last lap first, then the others by running position. Writes LastLapRank.
void SortByLastLapTime();
