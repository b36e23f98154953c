// The promotion module's files: the identity "zeldata", the configuration
// "v1.3.1", packs and the pack index "textures", the resource library and
// the text table "strings.bar", and the window file. Little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers::promo
{

using Bytes = std::vector<std::uint8_t>;

struct Identity
{
    std::string game;                   // four characters
    std::string version;                // at most five characters
    std::vector<std::string> languages; // two letters each
};
Bytes encodeIdentity(const Identity& identity);

struct ConfigGame
{
    std::string code; // four characters
    std::int32_t priority[3] = {};
    bool hasNewPrice = false;
    std::string priceList; // "CC:price;CC:price;"
    std::string md5;       // 32 upper-case hexadecimal digits
    std::string url;       // at most 127 bytes
    std::string fileName;  // at most 15 bytes; empty for a shipped pack
};
// False with a message when a field does not fit its format.
bool encodeConfig(const std::vector<ConfigGame>& games, Bytes& bytes, std::string& error);

// An image block: inline bytes, or the absolute offset of another block's
// flag byte in the same file.
struct ImageBlock
{
    Bytes image;
    std::int32_t sharedOffset = -1;
};

struct Pack
{
    ImageBlock cover, icon;
    std::u16string name, shortName, description;
    ImageBlock screenshots[3];
};
// The pack as it begins at `base` of its file: shared offsets are absolute.
// `blockOffsets`, when given, receives the absolute offset of each of the
// five image blocks' flag bytes (cover, icon, screenshots 0 to 2).
Bytes encodePack(const Pack& pack, std::vector<std::int32_t>* blockOffsets = nullptr,
                 std::int32_t base = 0);

struct IndexedPack
{
    std::string name; // at most 14 characters
    Pack pack;
};
// "textures": the index, then each pack's data.
bool encodePackIndex(const std::vector<IndexedPack>& packs, Bytes& bytes, std::string& error);

// A resource library of the entries.
Bytes encodeResourceLibrary(const std::vector<Bytes>& entries);
// "strings.bar": per language its texts (each 0-ended) and their end
// offsets. False when a language's texts exceed `unitLimits[language]`.
bool encodeTextTable(const std::vector<std::vector<std::u16string>>& languages,
                     const std::vector<int>& unitLimits, Bytes& bytes, std::string& error);

// The window file: the encoded images, each length-prefixed.
Bytes encodeWindow(const std::vector<Bytes>& images);

} // namespace writers::promo
