/*
 * Declines PSD, PCX and PPM images: every check answers false and every load gives null, so the
 * only effect is a warning in the log. The factory functions make one class serve all three by
 * giving it a different name and extension.
 */
#include "CUnsupportedImageLoader.h"

#include "imageLoaderSupport.h"
#include "irrMemory.h"
#include "irrString.h"
#include "os.h"

namespace irr::video
{

// Keeps the pointers, not copies, so both strings must outlive the loader; the factories pass
// literals.
CUnsupportedImageLoader::CUnsupportedImageLoader(const c8* formatName, const c8* extension)
    : FormatName(formatName), Extension(extension)
{
}

static void logUnsupported(const c8* formatName, const c8* fileName)
{
    core::stringc message(formatName);
    message.append(" images are not supported");
    os::Printer::log(message.c_str(), fileName, ELL_WARNING);
}

bool CUnsupportedImageLoader::isALoadableFileExtension(const c8* fileName) const
{
    if (nameEndsWithExtension(fileName, Extension))
        logUnsupported(FormatName, fileName);
    return false;
}

// Stays silent, unlike the other two methods, and does not touch the file.
bool CUnsupportedImageLoader::isALoadableFileFormat(io::IReadFile*) const
{
    return false;
}

IImage* CUnsupportedImageLoader::loadImage(io::IReadFile* file) const
{
    // A null file is declined without a log line, as there is no name to report.
    if (file)
        logUnsupported(FormatName, loaderFileName(file));
    return nullptr;
}

IImageLoader* createImageLoaderPSD()
{
    return new (EMH_DEFAULT) CUnsupportedImageLoader("PSD", ".psd");
}

IImageLoader* createImageLoaderPCX()
{
    return new (EMH_DEFAULT) CUnsupportedImageLoader("PCX", ".pcx");
}

IImageLoader* createImageLoaderPPM()
{
    return new (EMH_DEFAULT) CUnsupportedImageLoader("PPM", ".ppm");
}

} // namespace irr::video
