/*
 * Keeps a single frame record of text, built at the first call.
 */
#include "platform/toolkit/TextRecord.h"

namespace toolkit::textrecord
{

platform::FrameRecord<RecordedText>& record()
{
    static platform::FrameRecord<RecordedText> kept;
    return kept;
}

} // namespace toolkit::textrecord
