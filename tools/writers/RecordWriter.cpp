/*
 * Converts layout records between named values, fixed-size binary and JSON text, all driven by one
 * table of formats. A caller looks up a format by kind and passes it to encodeRecord, decodeRecord
 * or recordText. Field order in the table sets the byte offsets, since no names or offsets are
 * stored in the binary. Values travel as doubles, which hold each 32-bit integer and float
 * exactly.
 */
#include "RecordWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace writers
{

// The size must be at least the element count times the bytes of one element's fields.
// KEYBOARDLAYOUT_LITE has 14 values, so 56 bytes an element and 224 for four; FIELD has 24 bytes
// of fields in a record of 32. Reordering fields changes the binary layout.
static const std::vector<RecordFormat>& formats()
{
    static const std::vector<RecordFormat> all = {
        {"KEYBOARDLAYOUT_LITE",
         "elements",
         4,
         {{"anchor0", false, 2},
          {"shape", false, 1},
          {"rect0", false, 4},
          {"rect1", false, 4},
          {"anchor1", false, 2},
          {"id", false, 1}},
         224},
        {"FIELD",
         nullptr,
         1,
         {{"groundWidth", true, 1},
          {"serviceLineDistance", true, 1},
          {"singlesWidth", true, 1},
          {"courtLength", true, 1},
          {"doublesWidth", true, 1},
          {"groundLength", true, 1}},
         32},
        {"MAINMENU", nullptr, 1, {{"values", false, 3}}, 12},
        {"IGM", nullptr, 1, {{"values", false, 3}}, 12},
        {"SPLASH", nullptr, 1, {{"values", false, 5}}, 20},
    };
    return all;
}

// The pointer leads into the static table, so it stays valid and the caller must not free it.
const RecordFormat* findRecordFormat(const std::string& kind)
{
    for (const RecordFormat& format : formats())
        if (kind == format.kind)
            return &format;
    return nullptr;
}

std::string recordKindNames()
{
    std::string names;
    for (const RecordFormat& format : formats())
    {
        if (!names.empty())
            names += ' ';
        names += format.kind;
    }
    return names;
}

// Both field types take four bytes a value, so only the counts matter. This is the distance from
// one element to the next.
static int elementSize(const RecordFormat& format)
{
    int size = 0;
    for (const RecordField& field : format.fields)
        size += 4 * field.count;
    return size;
}

// Writes one value as four bytes, low byte first; `out` must have room for them.
static bool encodeValue(const RecordField& field, double value, unsigned char* out,
                        std::string& error)
{
    std::uint32_t word = 0;
    if (field.isFloat)
    {
        const float f = static_cast<float>(value);
        // The test looks at the narrowed value, since that is what gets stored.
        if (!std::isfinite(f))
        {
            error = std::string(field.name) + " must be a finite number";
            return false;
        }
        std::memcpy(&word, &f, 4);
    }
    else
    {
        // The range is tested before the cast because converting an out-of-range double to an
        // integer is undefined. The finite test comes first and also turns away NaN.
        if (!std::isfinite(value) || std::floor(value) != value || value < -2147483648.0 ||
            value > 2147483647.0)
        {
            error = std::string(field.name) + " must hold whole numbers of 32 bits";
            return false;
        }
        word = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    }
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(word >> (8 * i));
    return true;
}

// A wrong element count leaves `bytes` untouched, but a later failure leaves it partly filled, so
// use it only on success.
bool encodeRecord(const RecordFormat& format, const std::vector<RecordValues>& elements,
                  std::vector<unsigned char>& bytes, std::string& error)
{
    if (static_cast<int>(elements.size()) != format.elements)
    {
        error = std::string(format.kind) + " holds " + std::to_string(format.elements) +
                " element(s), not " + std::to_string(elements.size());
        return false;
    }
    // Zeroing the whole record first supplies both the omitted fields and the tail after the last
    // field.
    bytes.assign(static_cast<std::size_t>(format.size), 0);
    const int stride = elementSize(format);
    for (int e = 0; e < format.elements; ++e)
    {
        const RecordValues& values = elements[static_cast<std::size_t>(e)];
        for (const auto& [name, list] : values)
        {
            // Unknown names are looked for separately because the writing loop below goes by the
            // format's fields and would silently pass over a misspelt one.
            bool known = false;
            for (const RecordField& field : format.fields)
                known = known || name == field.name;
            if (!known)
            {
                error = std::string(format.kind) + " has no field '" + name + "'";
                return false;
            }
        }
        // Each element starts at its own multiple of the stride: element 2 of KEYBOARDLAYOUT_LITE
        // begins at byte 112, and its "shape" at 112 + 8 = 120.
        int offset = e * stride;
        for (const RecordField& field : format.fields)
        {
            const auto found = values.find(field.name);
            if (found != values.end())
            {
                if (static_cast<int>(found->second.size()) != field.count)
                {
                    error = std::string(field.name) + " takes " + std::to_string(field.count) +
                            " value(s)";
                    return false;
                }
                for (int i = 0; i < field.count; ++i)
                    if (!encodeValue(field, found->second[static_cast<std::size_t>(i)],
                                     &bytes[static_cast<std::size_t>(offset + 4 * i)], error))
                        return false;
            }
            // Advances for an omitted field too, so the fields after it keep their places.
            offset += 4 * field.count;
        }
    }
    return true;
}

// Fills in every field, including those that are zero. Bytes after the fields are ignored, so
// encoding the result again writes that tail as zeros.
bool decodeRecord(const RecordFormat& format, const std::vector<unsigned char>& bytes,
                  std::vector<RecordValues>& elements, std::string& error)
{
    // The exact size is what keeps the unchecked byte reads below inside the vector.
    if (static_cast<int>(bytes.size()) != format.size)
    {
        error = std::string(format.kind) + " records are " + std::to_string(format.size) +
                " bytes, not " + std::to_string(bytes.size());
        return false;
    }
    elements.assign(static_cast<std::size_t>(format.elements), {});
    // Runs on across elements and fields without a reset, as elements follow each other with no
    // gap.
    std::size_t offset = 0;
    for (RecordValues& values : elements)
        for (const RecordField& field : format.fields)
            for (int i = 0; i < field.count; ++i, offset += 4)
            {
                std::uint32_t word = 0;
                for (int b = 0; b < 4; ++b)
                    word |= static_cast<std::uint32_t>(bytes[offset + static_cast<std::size_t>(b)])
                            << (8 * b);
                // Read as a signed integer first; a float field then reinterprets the same bits
                // instead of converting the number.
                double value = static_cast<std::int32_t>(word);
                if (field.isFloat)
                {
                    float f = 0.0f;
                    std::memcpy(&f, &word, 4);
                    value = f;
                }
                values[field.name].push_back(value);
            }
    return true;
}

// A field of one value is a bare number and a longer one a list, such as "anchor0": [10, 20].
static std::string fieldText(const RecordField& field, const std::vector<double>& values)
{
    std::string text = "\"";
    text.append(field.name).append("\": ");
    if (field.count > 1)
        text += "[";
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        char number[32];
        // Nine significant digits are enough for a float to read back to the same bits; integers
        // print without a decimal point.
        std::snprintf(number, sizeof number, field.isFloat ? "%.9g" : "%.0f", values[i]);
        text.append(i == 0 ? "" : ", ").append(number);
    }
    if (field.count > 1)
        text += "]";
    return text;
}

// Walks the format instead of the map, so the text follows the binary order and not the alphabet.
// Missing fields are shown as zeros.
static std::string elementText(const RecordFormat& format, const RecordValues& values,
                               const char* indent)
{
    std::string text;
    for (const RecordField& field : format.fields)
    {
        const auto found = values.find(field.name);
        const std::vector<double> zeros(static_cast<std::size_t>(field.count), 0.0);
        text.append(text.empty() ? "" : ",\n")
            .append(indent)
            .append(fieldText(field, found != values.end() ? found->second : zeros));
    }
    return text;
}

// Without a list key only the first element is printed, straight into the outer object, and an
// empty list prints as all zeros. With a key, each element becomes an object in that list.
std::string recordText(const RecordFormat& format, const std::vector<RecordValues>& elements)
{
    std::string text = "{\n  \"kind\": \"";
    text.append(format.kind).append("\",\n");
    if (format.listKey == nullptr)
        return text + elementText(format, elements.empty() ? RecordValues{} : elements[0], "  ") +
               "\n}\n";
    text.append("  \"").append(format.listKey).append("\": [\n");
    for (std::size_t e = 0; e < elements.size(); ++e)
        text.append("    {\n")
            .append(elementText(format, elements[e], "      "))
            .append("\n    }")
            .append(e + 1 < elements.size() ? ",\n" : "\n");
    // Closes the list and the outer object; the last element above was given no comma, as JSON
    // demands.
    return text + "  ]\n}\n";
}

} // namespace writers
