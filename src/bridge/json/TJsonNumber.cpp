/*
 * Clones a number node and writes its value through JsonNumberToText.
 */
#include "bridge/json/TJsonNumber.h"

#include "bridge/json/JsonText.h"

JsonPtr TJsonNumber::Clone() const
{
    return JsonPtr(new TJsonNumber(m_value));
}

void TJsonNumber::WriteTo(QString &text) const
{
    text += JsonNumberToText(m_value);
}
