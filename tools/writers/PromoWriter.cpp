/*
 * Turns the promotion module's structures into little-endian byte strings, held in memory and
 * returned to the caller. Small put helpers append to the end of a growing vector, so the order of
 * the calls is the file layout. Variable parts carry a length in front or are located by an offset
 * table, and those offsets are worked out from sizes before the data is appended. The encoders
 * that check their input return false with a message, and the others write what they are given.
 */
#include "PromoWriter.h"

namespace writers::promo
{

// The value goes through an unsigned type so that the shifts work on plain bits; -1 becomes four
// FF bytes.
static void put32(Bytes& bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

static void put16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

static void putText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Writes exactly `size` bytes: longer text is cut and shorter text is filled up with zeros. Text
// that fills the size gets no terminator.
static void putPadded(Bytes& bytes, const std::string& text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Cutting each text one byte short of its slot guarantees a closing zero. With two languages the
// result is 5 + 6 + 1 + 2 * 2 = 16 bytes.
Bytes encodeIdentity(const Identity& identity)
{
    Bytes bytes;
    putPadded(bytes, identity.game.substr(0, 4), 5);
    putPadded(bytes, identity.version.substr(0, 5), 6);
    bytes.push_back(static_cast<std::uint8_t>(identity.languages.size()));
    for (const std::string& language : identity.languages)
        putPadded(bytes, language, 2);
    return bytes;
}

// After a 10-byte head (tag and count), each game takes 55 bytes plus its price list, URL and file
// name. On a bad field the games already encoded stay in `bytes`, so use the result only when this
// returns true.
bool encodeConfig(const std::vector<ConfigGame>& games, Bytes& bytes, std::string& error)
{
    bytes.clear();
    if (games.size() > 100)
    {
        error = "a configuration holds at most 100 games";
        return false;
    }
    putText(bytes, "v1.3.1");
    put32(bytes, static_cast<std::int32_t>(games.size()));
    for (const ConfigGame& game : games)
    {
        // The code and digest are written without a length, so a reader can only step over them if
        // their sizes are exact. The URL and file name have a one-byte length in front.
        if (game.code.size() != 4 || game.md5.size() != 32 || game.url.size() > 127 ||
            game.fileName.size() > 15)
        {
            error = "game " + game.code + ": a field does not fit its length";
            return false;
        }
        putText(bytes, game.code);
        for (const std::int32_t priority : game.priority)
            put32(bytes, priority);
        bytes.push_back(game.hasNewPrice ? 1 : 0);
        put32(bytes, static_cast<std::int32_t>(game.priceList.size()));
        putText(bytes, game.priceList);
        putText(bytes, game.md5);
        bytes.push_back(static_cast<std::uint8_t>(game.url.size()));
        putText(bytes, game.url);
        bytes.push_back(static_cast<std::uint8_t>(game.fileName.size()));
        putText(bytes, game.fileName);
    }
    return true;
}

static void putBlock(Bytes& bytes, const Bytes& data)
{
    put32(bytes, static_cast<std::int32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
}

// Writes flag 1 and an offset for a shared block, or flag 0, a length and the bytes for an inline
// one. Offset 0 already counts as shared; only a negative one means inline.
static void putImage(Bytes& bytes, const ImageBlock& block, std::int32_t base,
                     std::vector<std::int32_t>* offsets)
{
    // Taken before the flag byte is appended, so the offset points at the flag itself and can
    // serve as another block's sharedOffset.
    if (offsets != nullptr)
        offsets->push_back(base + static_cast<std::int32_t>(bytes.size()));
    if (block.sharedOffset >= 0)
    {
        bytes.push_back(1);
        put32(bytes, block.sharedOffset);
        return;
    }
    bytes.push_back(0);
    putBlock(bytes, block.image);
}

static void putUtf16(Bytes& bytes, const std::u16string& text)
{
    // The length counts bytes, not code units: five units give 10.
    put32(bytes, static_cast<std::int32_t>(text.size() * 2));
    for (const char16_t unit : text)
        put16(bytes, unit);
}

// Offsets are appended to `blockOffsets` without clearing it. Shared offsets are written as they
// stand, so the caller must already have made them absolute.
Bytes encodePack(const Pack& pack, std::vector<std::int32_t>* blockOffsets, std::int32_t base)
{
    Bytes bytes;
    putImage(bytes, pack.cover, base, blockOffsets);
    putImage(bytes, pack.icon, base, blockOffsets);
    putUtf16(bytes, pack.name);
    putUtf16(bytes, pack.shortName);
    putUtf16(bytes, pack.description);
    for (const ImageBlock& screenshot : pack.screenshots)
        putImage(bytes, screenshot, base, blockOffsets);
    return bytes;
}

bool encodePackIndex(const std::vector<IndexedPack>& packs, Bytes& bytes, std::string& error)
{
    bytes.clear();
    put32(bytes, static_cast<std::int32_t>(packs.size()));
    std::vector<Bytes> datas;
    // The data starts after the 4-byte count and 19 bytes per pack (a 15-byte name and a 4-byte
    // offset). Two packs put the first at 4 + 38 = 42; if it takes 1000 bytes, the second starts
    // at 1042.
    std::int32_t offset = 4 + 19 * static_cast<std::int32_t>(packs.size());
    for (const IndexedPack& entry : packs)
    {
        if (entry.name.empty() || entry.name.size() > 14)
        {
            error = "pack name \"" + entry.name + "\" is not 1 to 14 characters";
            return false;
        }
        putPadded(bytes, entry.name, 15);
        put32(bytes, offset);
        datas.push_back(encodePack(entry.pack, nullptr, offset));
        offset += static_cast<std::int32_t>(datas.back().size());
    }
    for (const Bytes& data : datas)
        bytes.insert(bytes.end(), data.begin(), data.end());
    return true;
}

// Offsets count from the first data byte, and one more than the entries is stored, so an entry's
// size is the next offset minus its own. Entries of 3 and 5 bytes give the count 3 and the offsets
// 0, 3 and 8.
Bytes encodeResourceLibrary(const std::vector<Bytes>& entries)
{
    Bytes bytes;
    put16(bytes, static_cast<std::uint16_t>(entries.size() + 1));
    std::int32_t offset = 0;
    for (const Bytes& entry : entries)
    {
        put32(bytes, offset);
        offset += static_cast<std::int32_t>(entry.size());
    }
    put32(bytes, offset);
    for (const Bytes& entry : entries)
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

// Language L becomes library entries 2L (texts) and 2L + 1 (index). `bytes` is assigned only after
// the last language passes, so a failure leaves it as it was.
bool encodeTextTable(const std::vector<std::vector<std::u16string>>& languages,
                     const std::vector<int>& unitLimits, Bytes& bytes, std::string& error)
{
    std::vector<Bytes> entries;
    for (std::size_t language = 0; language < languages.size(); ++language)
    {
        Bytes texts;
        Bytes index;
        put16(index, static_cast<std::uint16_t>(languages[language].size()));
        for (const std::u16string& text : languages[language])
        {
            for (const char16_t unit : text)
                put16(texts, unit);
            put16(texts, 0);
            // The end offset is in bytes and includes the terminator: "Hi" then "A" gives 6 and
            // 10.
            put16(index, static_cast<std::uint16_t>(texts.size()));
        }
        // The limit counts terminators too. A language beyond the end of `unitLimits` is not
        // checked.
        if (language < unitLimits.size() &&
            texts.size() / 2 > static_cast<std::size_t>(unitLimits[language]))
        {
            error = "language " + std::to_string(language) + ": " +
                    std::to_string(texts.size() / 2) + " code units, at most " +
                    std::to_string(unitLimits[language]);
            return false;
        }
        entries.push_back(std::move(texts));
        entries.push_back(std::move(index));
    }
    bytes = encodeResourceLibrary(entries);
    return true;
}

// No image count is written, so a reader must know the number and order of the images and walk the
// lengths.
Bytes encodeWindow(const std::vector<Bytes>& images)
{
    Bytes bytes;
    for (const Bytes& image : images)
        putBlock(bytes, image);
    return bytes;
}

} // namespace writers::promo
