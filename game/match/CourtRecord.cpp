/*
 * Supplies the court's dimensions, read from a record or, if that fails, the standard ones.
 */
#include "CourtRecord.h"

#include "base/Json.h"

#include "os.h"

namespace court
{

json::FIELD standardField()
{
    json::FIELD field{};
    field.groundWidth = 18.29f;
    field.serviceLineDistance = 6.40f;
    field.singlesWidth = 8.23f;
    field.courtLength = 23.77f;
    field.doublesWidth = 10.97f;
    field.groundLength = 36.57f;
    return field;
}

bool loadField(const char* fileName, json::FIELD& field)
{
    // Read into a local copy, so the caller's field gets a successfully read record or the
    // standard one, not a mix.
    json::FIELD read{};
    if (Json(fileName).read(read))
    {
        field = read;
        return true;
    }
    irr::os::Printer::log("No court record, playing on the standard court", fileName,
                          irr::ELL_WARNING);
    field = standardField();
    return false;
}

} // namespace court
