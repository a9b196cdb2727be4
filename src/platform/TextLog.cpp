#include "platform/TextLog.h"
