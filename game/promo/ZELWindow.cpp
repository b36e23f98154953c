// The window file: the module's look, a run of length-prefixed images.
#include "ZEL.h"

#include "ZELFiles.h"

#include <vector>

// Reads the next block into the shared s_buff, over the one before, so a caller must decode a
// block before reading another. The block number serves only the log line.
static bool readWindowBlock(std::FILE* file, std::size_t& length, int block)
{
    if (zel::readBlock(file, ZEL::s_buff, ZEL::kBuffSize, length, "window"))
        return true;
    zel::logError("window: block %d does not read", block);
    return false;
}

void ZEL::loadWindow()
{
    // Held for the whole load, because the badge and each block pass through the one static
    // buffer.
    std::lock_guard<std::recursive_mutex> lock(s_buffLock);
    std::FILE* file = zel::openFile("window");
    char badgePath[zel::kPathSize];
    // Only a resource of that name: GetFileName leaves other names bare.
    if (zel::GetFileName("badge.png", false, badgePath) && std::string(badgePath) != "badge.png")
    {
        if (std::FILE* badge = std::fopen(badgePath, "rb"))
        {
            const long size = zel::bytesLeft(badge);
            // The size is checked against the buffer before reading; an empty or oversized badge
            // leaves m_badgeImage as it was.
            if (size > 0 && static_cast<std::size_t>(size) <= kBuffSize &&
                zel::readBytes(badge, s_buff, static_cast<std::size_t>(size)))
                m_badgeImage = zel::imageFromBuffer(s_buff, static_cast<std::size_t>(size));
            std::fclose(badge);
        }
    }
    if (file == nullptr)
    {
        zel::logError("no window file");
        return;
    }
    // The order here is the order of the blocks in the file, 1 to 14, so an entry can move only
    // together with the file's layout.
    zel::ImagePtr* const images[] = {
        &m_arrowUpImage,    &m_arrowDownImage,
        &m_QuillmarImage,   &m_buyButtonImage,
        &m_backButtonImage, &m_videoButtonImage,
        &m_sendButtonImage, &m_infoButtonImage,
        &m_bgImage,         &m_bsTabIcon,
        &m_wnTabIcon,       &m_catalogTabIcon,
        &m_feedbackTabIcon, &m_screenshotBackgroundImage,
    };
    int block = 1;
    std::size_t length = 0;
    bool good = true;
    for (zel::ImagePtr* image : images)
    {
        good = readWindowBlock(file, length, block++);
        if (!good)
            break;
        *image = zel::imageFromBuffer(s_buff, length);
    }
    std::unique_ptr<ZELTexture>* textures[] = {&m_backgroundTexture, &m_highlightTexture};
    for (int i = 0; good && i < 2; ++i)
    {
        // Blocks 15 and 16. A block that reads but does not decode leaves its texture unchanged
        // and does not stop the load.
        good = readWindowBlock(file, length, block++);
        if (good)
            if (zel::ImagePtr image = zel::imageFromBuffer(s_buff, length))
                *textures[i] = std::make_unique<ZELTexture>(std::move(image), false, 0);
    }
    for (int language = 0; good && language < s_zelDataLangs; ++language)
    {
        for (int i = 0; good && i < 2; ++i)
        {
            // Each language has two blocks, starting at 17 + 2 * language: language 2 has 21 and
            // 22. The blocks of other languages are still read, since that is what moves the file
            // on to the next one.
            good = readWindowBlock(file, length, block++);
            if (!good || language != m_language)
                continue;
            if (zel::ImagePtr image = zel::imageFromBuffer(s_buff, length))
                (i == 0 ? m_secondBadgeTexture : m_newPriceTexture) =
                    std::make_unique<ZELTexture>(std::move(image), false, 0);
        }
    }
    std::fclose(file);
}
