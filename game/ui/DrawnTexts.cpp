/*
 * Holds the one record of drawn texts, built at the first call.
 */
#include "DrawnTexts.h"

namespace drawntexts
{

platform::FrameRecord<DrawnText>& record()
{
    static platform::FrameRecord<DrawnText> kept;
    return kept;
}

} // namespace drawntexts
