/*
 * Declines to write any image: both methods of the writer return false, and the log tells which
 * format was asked for. One class serves all seven formats, told apart by the name and extension
 * that its factory function passes.
 */
#include "CUnsupportedImageWriter.h"

#include "imageLoaderSupport.h"
#include "irrMemory.h"
#include "irrString.h"
#include "os.h"

namespace irr::video
{

// Keeps the pointers, not copies, so both strings must outlive the writer.
CUnsupportedImageWriter::CUnsupportedImageWriter(const c8* formatName, const c8* extension)
    : FormatName(formatName), Extension(extension)
{
}

static void logUnsupported(const c8* formatName, const c8* fileName)
{
    core::stringc message("Writing ");
    message.append(formatName);
    message.append(" images is not supported");
    os::Printer::log(message.c_str(), fileName, ELL_WARNING);
}

bool CUnsupportedImageWriter::isAWriteableFileExtension(const c8* fileName) const
{
    // Other names get false without a log line.
    if (nameEndsWithExtension(fileName, Extension))
        logUnsupported(FormatName, fileName);
    return false;
}

// Reads none of its arguments, so the outcome is the same for any file, image or parameter.
bool CUnsupportedImageWriter::writeImage(io::IWriteFile*, IImage*, u32) const
{
    logUnsupported(FormatName, "");
    return false;
}

static IImageWriter* makeWriter(const c8* formatName, const c8* extension)
{
    return new (EMH_DEFAULT) CUnsupportedImageWriter(formatName, extension);
}

IImageWriter* createImageWriterBMP()
{
    return makeWriter("BMP", ".bmp");
}
IImageWriter* createImageWriterJPG()
{
    // The extension is matched as a whole, so a name ending in .jpeg is declined without a
    // warning.
    return makeWriter("JPEG", ".jpg");
}
IImageWriter* createImageWriterTGA()
{
    return makeWriter("TGA", ".tga");
}
IImageWriter* createImageWriterPSD()
{
    return makeWriter("PSD", ".psd");
}
IImageWriter* createImageWriterPCX()
{
    return makeWriter("PCX", ".pcx");
}
IImageWriter* createImageWriterPNG()
{
    return makeWriter("PNG", ".png");
}
IImageWriter* createImageWriterPPM()
{
    return makeWriter("PPM", ".ppm");
}

} // namespace irr::video
