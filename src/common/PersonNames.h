#pragma once

#include <QString>

// A driver's full name split into given names and family name. A family name keeps the particle before
// it (de, di, von, van) and a suffix after it (Jr, Sr, III ... (R), (P)). A name of one word has a single
// blank as its given names.
QString ExtractFirstName(const QString &fullName);
QString ExtractLastName(const QString &fullName);
