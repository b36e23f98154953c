// The binary record files (the ".json" layout files): plain records of
// little-endian 32-bit fields, stored byte for byte without any header. Each
// kind of record has a fixed list of named fields; a record is made from
// their values and read back into them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace writers
{

struct RecordField
{
    const char* name;
    bool isFloat; // f32, else s32
    int count;    // values in the field
};

struct RecordFormat
{
    const char* kind;
    // The key of the list holding the record's elements; null when the
    // fields stand in the record itself (one element).
    const char* listKey;
    int elements;
    std::vector<RecordField> fields;
    int size; // bytes; anything after the fields is written as zeros
};

// A field's values, by field name; a field left out is written as zeros.
using RecordValues = std::map<std::string, std::vector<double>>;

// The format of a kind ("KEYBOARDLAYOUT_LITE", "FIELD", "MAINMENU", "IGM",
// "SPLASH"), or null.
const RecordFormat* findRecordFormat(const std::string& kind);
// The kinds' names, space separated, for messages.
std::string recordKindNames();

// The record's bytes; false with a message for a wrong number of elements,
// an unknown field, a wrong number of values or an integer out of range.
bool encodeRecord(const RecordFormat& format, const std::vector<RecordValues>& elements,
                  std::vector<unsigned char>& bytes, std::string& error);
// The element values of a record's bytes; false unless exactly format.size bytes.
bool decodeRecord(const RecordFormat& format, const std::vector<unsigned char>& bytes,
                  std::vector<RecordValues>& elements, std::string& error);
// JSON text of the values that encodeRecord's source form reads back.
std::string recordText(const RecordFormat& format, const std::vector<RecordValues>& elements);

} // namespace writers
