// A JSON object: its members by key, in byte-wise key order.
#pragma once

#include "any.h"

#include <map>
#include <string>

class JObject : public std::map<std::string, any>
{
public:
    // The value under a dotted path ("a.b.c" enters the objects a and b); a
    // key that itself holds points is found first. An empty value when the
    // path leads nowhere; arrays cannot be entered.
    any& getValue(const char* path);
};
