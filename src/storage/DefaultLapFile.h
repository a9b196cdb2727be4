#pragma once

#include <QString>

// Writes the default lap file of Track: the section times and times to each line of one representative
// fast lap (the team car's, else the leader's, else the reference lap), overall and per class leader.
// Keys it does not touch stay in the file. False, with nothing written, when a time does not fit the
// file's 32-bit integers or the file cannot be saved; `error` then says why.
bool SaveDefaultLapFile(QString *error = nullptr);
