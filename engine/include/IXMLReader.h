// The two XML readers the file system hands out.
#pragma once

#include "irrXML.h"

namespace irr
{
namespace io
{

using IXMLReader = IIrrXMLReader<wchar_t>;
using IXMLReaderUTF8 = IIrrXMLReader<c8>;

} // namespace io
} // namespace irr
