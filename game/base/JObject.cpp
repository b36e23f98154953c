#include "JObject.h"

#include <cstring>

any& JObject::getValue(const char* path)
{
    static any nothing;
    // A caller that wrote into the shared empty value would change every later miss.
    nothing = any();
    if (path == nullptr)
        return nothing;
    if (auto whole = find(path); whole != end())
        return whole->second;
    const char* point = std::strchr(path, '.');
    if (point == nullptr)
        return nothing;
    auto first = find(std::string(path, point));
    if (first == end())
        return nothing;
    JObject* inner = any_cast<JObject>(&first->second);
    if (inner == nullptr)
        return nothing;
    return inner->getValue(point + 1);
}
