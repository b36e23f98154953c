/*
 * Turns the bytes of a clip file into a clip object and copies such objects deeply. The first four
 * bytes choose the route: the binary one walks the image front to back with a bounds-checked
 * reader, the other builds a JSON tree and picks typed members out of it. Both fill keys through
 * one shared field table. A binary image that is too short is given up whole, while a JSON member
 * of the wrong type costs just that member. The last function turns both outcomes into log entries
 * and falls back to an empty clip.
 */
#include "Anim2DData.h"

#include "base/DynamicJson.h"
#include "base/JsonReader.h"

#include "os.h"

#include <climits>
#include <cmath>
#include <cstring>

// Four int32 of a channel record before its keys, thirteen per key.
static constexpr std::size_t kChanleHeaderBytes = 8;
static constexpr std::size_t kKeyBytes = 13 * 4;

namespace
{
// A key's values in the order of both file forms: each a float (stored
// times 1000 in the binary form) or an int.
struct KeyField
{
    // Looked up in the JSON form; the binary form goes by the row's position alone.
    const char* name;
    // Exactly one of the two member pointers is set in a row, and the readers branch on which one
    // is null.
    float Anim2DKey::*real;
    int Anim2DKey::*whole;
};
} // namespace

// The row order is the binary layout. Moving a row would make the binary reader put values into
// other fields, while the JSON reader finds its members by name.
static constexpr KeyField kKeyFields[] = {
    {"KeyTime", &Anim2DKey::KeyTime, nullptr},
    {"AFrameIndex", nullptr, &Anim2DKey::AFrameIndex},
    {"X", &Anim2DKey::X, nullptr},
    {"Y", &Anim2DKey::Y, nullptr},
    {"RotZ", &Anim2DKey::RotZ, nullptr},
    {"ScaleX", &Anim2DKey::ScaleX, nullptr},
    {"ScaleY", &Anim2DKey::ScaleY, nullptr},
    {"ColorA", &Anim2DKey::ColorA, nullptr},
    {"ColorR", &Anim2DKey::ColorR, nullptr},
    {"ColorG", &Anim2DKey::ColorG, nullptr},
    {"ColorB", &Anim2DKey::ColorB, nullptr},
    {"TextIndex", nullptr, &Anim2DKey::TextIndex},
    {"ISelfPainterIndex", nullptr, &Anim2DKey::ISelfPainterIndex},
};
// Ties the table to the record size that readCount is given: 13 rows of 4 bytes are 52. A row
// added without raising kKeyBytes stops the build here, before the count check could admit more
// keys than the bytes can hold.
static_assert(sizeof kKeyFields / sizeof kKeyFields[0] * 4 == kKeyBytes);

// The caller owns the returned pointer. Keys are allocated anew, so changing a key of the copy
// leaves this channel as it was.
Anim2DChanle* Anim2DChanle::Clone() const
{
    Anim2DChanle* copy = new Anim2DChanle;
    copy->AAnimIndex = AAnimIndex;
    // Neither file form sets these two: they stay at their defaults until code changes them, and a
    // copy has to carry such changes over.
    copy->AnchorFlags = AnchorFlags;
    copy->WrapWidth = WrapWidth;
    copy->Keys.reserve(Keys.size());
    for (const std::unique_ptr<Anim2DKey>& key : Keys)
        copy->Keys.push_back(std::make_unique<Anim2DKey>(*key));
    return copy;
}

// The root exists from the start because Clone dereferences it without a test; code that replaces
// it has to keep it non-null.
Anim2DData::Anim2DData() : RootChanle(std::make_unique<Anim2DChanle>()) {}

std::unique_ptr<Anim2DData> Anim2DData::Clone() const
{
    auto copy = std::make_unique<Anim2DData>();
    copy->IsLoop = IsLoop;
    copy->TimeRange = TimeRange;
    copy->RootChanle.reset(RootChanle->Clone());
    copy->ChildChanles.reserve(ChildChanles.size());
    // The capacity reserved above keeps emplace_back from reallocating, which could throw while
    // the raw pointer from Clone has no owner yet.
    for (const std::unique_ptr<Anim2DChanle>& child : ChildChanles)
        copy->ChildChanles.emplace_back(child->Clone());
    return copy;
}

bool JsonBinReader::ReadByte(std::uint8_t& value)
{
    if (Left() < 1)
        return false;
    value = m_data[m_position++];
    return true;
}

bool JsonBinReader::ReadInt(std::int32_t& value)
{
    // The position moves after a successful read alone, so a failed one leaves Left() as it was.
    if (Left() < 4)
        return false;
    const std::uint8_t* p = m_data + m_position;
    // Little-endian whatever the host's byte order: E8 03 00 00 gives 1000. The top byte is
    // widened to unsigned first, since a promoted int of 0x80 or more shifted by 24 would run into
    // the sign bit.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (p[1] << 8) |
                                      (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    m_position += 4;
    return true;
}

bool JsonBinReader::ReadScaled(float& value)
{
    std::int32_t stored = 0;
    if (!ReadInt(stored))
        return false;
    // Divides in double and narrows once at the end, as a large int32 has no exact float: 1500
    // becomes 1.5 and -250 becomes -0.25.
    value = static_cast<float>(static_cast<double>(stored) / 1000.0);
    return true;
}

// A negative count counts as 0; false when fewer than count records of
// recordBytes each are left, so nothing is allocated from a count the file
// cannot hold.
static bool readCount(JsonBinReader& reader, std::size_t recordBytes, std::size_t& count)
{
    std::int32_t stored = 0;
    if (!reader.ReadInt(stored))
        return false;
    count = stored < 0 ? 0 : static_cast<std::size_t>(stored);
    // Dividing avoids the overflow that count times recordBytes could meet. With 120 bytes left
    // and 52 per key the limit is 2, so a count of 3 fails before anything is reserved.
    return count <= reader.Left() / recordBytes;
}

std::unique_ptr<Anim2DChanle> JsonBinReader::ReadAnim2DChanle()
{
    auto chanle = std::make_unique<Anim2DChanle>();
    std::int32_t index = 0;
    std::size_t count = 0;
    if (!ReadInt(index) || !readCount(*this, kKeyBytes, count))
        return nullptr;
    chanle->AAnimIndex = index;
    chanle->Keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        auto key = std::make_unique<Anim2DKey>();
        for (const KeyField& field : kKeyFields)
        {
            std::int32_t whole = 0;
            // A row consumes four bytes whichever branch runs, which keeps the reader in step with
            // the record. A real goes straight into the key; a whole number passes through the
            // int32 that ReadInt needs.
            if (field.real != nullptr ? !ReadScaled((*key).*field.real) : !ReadInt(whole))
                return nullptr;
            if (field.whole != nullptr)
                (*key).*field.whole = whole;
        }
        chanle->Keys.push_back(std::move(key));
    }
    return chanle;
}

bool isAnim2DBinary(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kMagic[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The size test comes first so that memcmp does not read past a short image. The byte 0xFF
    // does not occur in UTF-8, so JSON text in that encoding cannot match.
    return size >= 4 && std::memcmp(data, kMagic, 4) == 0;
}

std::unique_ptr<Anim2DData> parseAnim2DBinary(const std::uint8_t* data, std::size_t size,
                                              std::string& problem)
{
    if (!isAnim2DBinary(data, size))
    {
        problem = "not the binary form";
        return nullptr;
    }
    JsonBinReader reader(data + 4, size - 4);
    auto clip = std::make_unique<Anim2DData>();
    std::uint8_t loop = 0;
    std::size_t children = 0;
    // The order of the operands is the order of the file. The smallest image that passes has 21
    // bytes: 4 of mark, 1 for the loop flag, 4 for the length, 8 for a root without keys and 4 for
    // a child count of 0.
    if (!reader.ReadByte(loop) || !reader.ReadScaled(clip->TimeRange) ||
        !(clip->RootChanle = reader.ReadAnim2DChanle()) ||
        !readCount(reader, kChanleHeaderBytes, children))
    {
        problem = "the file ends inside the clip's header or root channel";
        return nullptr;
    }
    clip->IsLoop = loop != 0;
    // The count was checked at 8 bytes per child, the index and key count of a record without
    // keys. Children with keys need more, so the loop can still run out and has to test each
    // record.
    clip->ChildChanles.reserve(children);
    for (std::size_t i = 0; i < children; ++i)
    {
        std::unique_ptr<Anim2DChanle> child = reader.ReadAnim2DChanle();
        if (!child)
        {
            problem = "the file ends inside child channel " + std::to_string(i);
            return nullptr;
        }
        clip->ChildChanles.push_back(std::move(child));
    }
    return clip;
}

namespace
{
// Reads typed members of the JSON form, keeping defaults for what is missing
// and noting the first member of the wrong type.
class JsonClipReader
{
public:
    explicit JsonClipReader(std::string& problem) : m_problem(problem) {}

    // A missing member is passed over silently and a wrong one is noted; value is untouched in
    // both cases, so a ScaleX given as a string leaves the 1 the key began with.
    void number(const JObject& object, const char* key, float& value)
    {
        const any* member = find(object, key);
        if (member == nullptr)
            return;
        const float* number = any_cast<float>(member);
        if (number == nullptr || !std::isfinite(*number))
            return note(key, "is not a finite number");
        value = *number;
    }

    void integer(const JObject& object, const char* key, int& value)
    {
        // Goes through the float reader and takes an unchanged number to mean missing, rejected or
        // equal to the default; in all three cases there is nothing to store.
        float number = static_cast<float>(value);
        const float before = number;
        this->number(object, key, number);
        if (number == before)
            return;
        // A value beyond int would make the conversion undefined.
        if (!(number > static_cast<float>(INT_MIN) && number < static_cast<float>(INT_MAX)))
            return note(key, "is out of range");
        // Drops the fraction, so 12.7 gives 12. The limits tested above are -2147483648 and
        // 2147483648 as floats, both excluded; the largest float let through is 2147483520.
        value = static_cast<int>(number);
    }

    void flag(const JObject& object, const char* key, bool& value)
    {
        const any* member = find(object, key);
        if (member == nullptr)
            return;
        const bool* flag = any_cast<bool>(member);
        if (flag == nullptr)
            return note(key, "is not a boolean");
        value = *flag;
    }

    const JObject* object(const JObject& parent, const char* key)
    {
        const any* member = find(parent, key);
        if (member == nullptr)
            return nullptr;
        const JObject* object = any_cast<JObject>(member);
        if (object == nullptr)
            note(key, "is not an object");
        return object;
    }

    const std::vector<any>* array(const JObject& parent, const char* key)
    {
        const any* member = find(parent, key);
        if (member == nullptr)
            return nullptr;
        const std::vector<any>* list = any_cast<std::vector<any>>(member);
        if (list == nullptr)
            note(key, "is not an array");
        return list;
    }

    // An element has no key of its own, so the note names its array.
    const JObject* element(const any& value, const char* arrayKey)
    {
        const JObject* object = any_cast<JObject>(&value);
        if (object == nullptr)
            note(arrayKey, "holds an element that is not an object");
        return object;
    }

private:
    static const any* find(const JObject& object, const char* key)
    {
        const auto it = object.find(key);
        // A member that holds an empty value counts as missing and gets no note.
        return it == object.end() || it->second.empty() ? nullptr : &it->second;
    }

    void note(const char* key, const char* what)
    {
        if (m_problem.empty())
            m_problem = std::string("\"") + key + "\" " + what;
    }

    // Refers to the caller's string, which has to outlive the reader and be empty at the start, or
    // no note is taken.
    std::string& m_problem;
};
} // namespace

static void readJsonKey(JsonClipReader& reader, const JObject& object, Anim2DKey& key)
{
    for (const KeyField& field : kKeyFields)
        if (field.real != nullptr)
            reader.number(object, field.name, key.*field.real);
        else
            reader.integer(object, field.name, key.*field.whole);
}

static std::unique_ptr<Anim2DChanle> readJsonChanle(JsonClipReader& reader, const JObject* object)
{
    auto chanle = std::make_unique<Anim2DChanle>();
    // A default channel, not null, keeps the clip's root non-null when the JSON has none.
    if (object == nullptr)
        return chanle;
    reader.integer(*object, "AAnimIndex", chanle->AAnimIndex);
    // Elements that are not objects are left out, so the keys after them move up one place.
    if (const std::vector<any>* keys = reader.array(*object, "Keys"))
        for (const any& value : *keys)
            if (const JObject* keyObject = reader.element(value, "Keys"))
            {
                auto key = std::make_unique<Anim2DKey>();
                readJsonKey(reader, *keyObject, *key);
                chanle->Keys.push_back(std::move(key));
            }
    return chanle;
}

std::unique_ptr<Anim2DData> parseAnim2DJson(const std::uint8_t* data, std::size_t size,
                                            std::string& problem)
{
    // JsonReader is given the size as an int, so a larger one has to be refused before the cast.
    if (size > static_cast<std::size_t>(INT_MAX))
    {
        problem = "the text is too large";
        return nullptr;
    }
    JsonReader text(data, static_cast<int>(size));
    DynamicJson tree;
    tree.deserializeFrom(text);
    if (tree.failed())
    {
        problem = "the JSON text does not parse: " + tree.error();
        return nullptr;
    }
    // From here on problem may be filled while a clip is still returned: callers test the pointer
    // for failure and the string for a warning.
    JsonClipReader reader(problem);
    auto clip = std::make_unique<Anim2DData>();
    reader.flag(tree, "IsLoop", clip->IsLoop);
    reader.number(tree, "TimeRange", clip->TimeRange);
    clip->RootChanle = readJsonChanle(reader, reader.object(tree, "RootChanle"));
    if (const std::vector<any>* children = reader.array(tree, "ChildChanles"))
        for (const any& value : *children)
            if (const JObject* child = reader.element(value, "ChildChanles"))
                clip->ChildChanles.push_back(readJsonChanle(reader, child));
    return clip;
}

std::unique_ptr<Anim2DData> parseAnim2D(const std::uint8_t* data, std::size_t size,
                                        const char* name)
{
    std::string problem;
    const bool binary = isAnim2DBinary(data, size);
    std::unique_ptr<Anim2DData> clip =
        binary ? parseAnim2DBinary(data, size, problem) : parseAnim2DJson(data, size, problem);
    if (!clip)
    {
        irr::os::Printer::log(("A2D clip left empty: " + problem).c_str(),
                              name != nullptr ? name : "", irr::ELL_ERROR);
        return std::make_unique<Anim2DData>();
    }
    // Reached with a note from the JSON route alone, since the binary parser sets problem just
    // where it returns null.
    if (!problem.empty())
        irr::os::Printer::log(("A2D clip member left at its default: " + problem).c_str(),
                              name != nullptr ? name : "", irr::ELL_WARNING);
    return clip;
}
