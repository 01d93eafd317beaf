/*
 * Counts the overrides that acted, so that each key acts once, at its override or else at its
 * press.
 */
#include "App_EarlyKeys.h"

#include <QKeyEvent>

bool TEarlyKeys::ActsAtOverride(const QKeyEvent& key)
{
    if (key.timestamp() == 0 && FOwedPresses > 0)
        return false;
    ++FOwedPresses;
    return true;
}

bool TEarlyKeys::ActsAtPress()
{
    if (FOwedPresses == 0)
        return true;
    --FOwedPresses;
    return false;
}
