/*
 * Gives painters a default Draw that does nothing, so overriding it is optional.
 */
#include "ISelfPainter.h"

void ISelfPainter::Draw(irr::core::CMatrix4<float>&, float, float, float, float, float, int, int,
                        irr::core::rect<int>)
{
}
