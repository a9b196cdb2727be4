#pragma once

#include <QByteArrayView>
#include <QString>

// Fields that several messages carry alike.

// A code of 3 to 5 characters with a "." is a session code; anything else stands for the live session.
QString FeedSessionCode(QByteArrayView field);

// A transponder field: hexadecimal with blanks around it; -1 when empty, "-1" or not hexadecimal.
int32_t FeedTransponder(QByteArrayView field);
