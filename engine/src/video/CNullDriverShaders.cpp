// Shader materials: this engine has only the fixed-function pipeline, so
// every request fails after reading what it was given.
#include "CNullDriver.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

namespace irr::video
{

// The whole file from its current position, zero-terminated; null for no
// file or an empty one. The caller deletes it.
static c8* readWholeFile(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    // An empty file and a negative size are treated like a missing file, so the text passed on is
    // null and not an empty string.
    const s32 size = file->getSize();
    if (size <= 0)
        return nullptr;
    // One byte more than the file, for the terminator. The cast comes before the addition so that
    // the largest s32 size cannot overflow.
    c8* text = new (EMH_DEFAULT) c8[static_cast<u32>(size) + 1];
    const s32 read = file->read(text, static_cast<u32>(size));
    // The text ends after the bytes really read: if 60 of 100 bytes arrive, the zero goes to
    // text[60]. A failed read gives an empty string, not null.
    text[read > 0 ? read : 0] = 0;
    return text;
}

// Opens both program files; false (with the message) when one is missing.
static bool openPrograms(io::IFileSystem* fileSystem, const c8* vertexName, const c8* pixelName,
                         io::IReadFile*& vertexFile, io::IReadFile*& pixelFile)
{
    // Both are cleared first so that on every failure they are null, and a caller can return
    // without dropping anything.
    vertexFile = nullptr;
    pixelFile = nullptr;
    // A null name is not an error. Its file stays null and later becomes a null program text.
    if (vertexName)
    {
        // Having no file system counts as failing to open the file.
        vertexFile = fileSystem ? fileSystem->createAndOpenFile(vertexName) : nullptr;
        if (!vertexFile)
        {
            os::Printer::log("Could not open vertex shader program file", vertexName, ELL_WARNING);
            return false;
        }
    }
    if (pixelName)
    {
        pixelFile = fileSystem ? fileSystem->createAndOpenFile(pixelName) : nullptr;
        if (!pixelFile)
        {
            os::Printer::log("Could not open pixel shader program file", pixelName, ELL_WARNING);
            // The vertex file is already open at this point and has to be released here, because
            // callers just return -1 when this function fails.
            if (vertexFile)
                vertexFile->drop();
            vertexFile = nullptr;
            return false;
        }
    }
    return true;
}

// Either file may be null, since a program without a name is never opened.
static void dropFiles(io::IReadFile* vertexFile, io::IReadFile* pixelFile)
{
    if (vertexFile)
        vertexFile->drop();
    if (pixelFile)
        pixelFile->drop();
}

// Ends every low-level request, whether it came as text, open files or file names. The result -1
// stands for no material and is passed on unchanged by the overloads that read files.
s32 CNullDriver::addShaderMaterial(const c8*, const c8*, IShaderConstantSetCallBack*,
                                   E_MATERIAL_TYPE, s32)
{
    os::Printer::log("Shader materials not implemented yet in this driver, sorry.",
                     ELL_INFORMATION);
    return -1;
}

// The files stay with the caller and are not dropped. The texts belong to this method and are
// deleted right after the call, so addShaderMaterial must not keep pointers to them. Deleting a
// null text is harmless.
s32 CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                            io::IReadFile* pixelShaderProgram,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    c8* vertexText = readWholeFile(vertexShaderProgram);
    c8* pixelText = readWholeFile(pixelShaderProgram);
    const s32 result = addShaderMaterial(vertexText, pixelText, callback, baseMaterial, userData);
    delete[] vertexText;
    delete[] pixelText;
    return result;
}

// Opens the files, passes them to the overload above and drops them afterwards, since that
// overload leaves them open. If a named file cannot be opened, the warning from openPrograms is
// the only message and the result is -1.
s32 CNullDriver::addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                            const c8* pixelShaderProgramFileName,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    io::IReadFile* vertexFile;
    io::IReadFile* pixelFile;
    if (!openPrograms(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName,
                      vertexFile, pixelFile))
        return -1;
    const s32 result =
        addShaderMaterialFromFiles(vertexFile, pixelFile, callback, baseMaterial, userData);
    dropFiles(vertexFile, pixelFile);
    return result;
}

// The counterpart of addShaderMaterial for high-level programs: it ignores its arguments, logs and
// returns -1.
s32 CNullDriver::addHighLevelShaderMaterial(const c8*, const c8*, E_VERTEX_SHADER_TYPE, const c8*,
                                            const c8*, E_PIXEL_SHADER_TYPE,
                                            IShaderConstantSetCallBack*, E_MATERIAL_TYPE, s32)
{
    os::Printer::log("High level shader materials not available (yet) in this driver, sorry",
                     ELL_INFORMATION);
    return -1;
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(
    const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
    E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgramFileName,
    const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    io::IReadFile* vertexFile;
    io::IReadFile* pixelFile;
    if (!openPrograms(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName,
                      vertexFile, pixelFile))
        return -1;
    // The file pointers select the overload taking IReadFile, so this is not a call to itself.
    const s32 result = addHighLevelShaderMaterialFromFiles(
        vertexFile, vertexShaderEntryPointName, vsCompileTarget, pixelFile,
        pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial, userData);
    dropFiles(vertexFile, pixelFile);
    return result;
}

// Entry points and compile targets pass through untouched; only the two files are turned into
// text. As in the low-level version, the texts live just for the length of the call.
s32 CNullDriver::addHighLevelShaderMaterialFromFiles(
    io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName,
    E_VERTEX_SHADER_TYPE vsCompileTarget, io::IReadFile* pixelShaderProgram,
    const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    c8* vertexText = readWholeFile(vertexShaderProgram);
    c8* pixelText = readWholeFile(pixelShaderProgram);
    const s32 result = addHighLevelShaderMaterial(
        vertexText, vertexShaderEntryPointName, vsCompileTarget, pixelText,
        pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial, userData);
    delete[] vertexText;
    delete[] pixelText;
    return result;
}

} // namespace irr::video
