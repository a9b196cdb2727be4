#pragma once

// Re-marks the timelines and sections of Track that reported since `date` (day number with the time of
// day as fraction; 0 = the start of today) as active, re-derives the kinds of newly active sections, and
// marks the chain of physical sections around the lap. True when any mark changed; Track has then been
// rebuilt.
bool ApplyTrackValidity(double date);
