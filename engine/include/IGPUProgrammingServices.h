// Entry points for programmable shader materials. This engine has only the
// fixed-function pipeline: every entry point fails with -1.
#pragma once

#include "EMaterialTypes.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

// Declared but not defined here: the signatures below hold only pointers to it, so a caller needs
// its full definition only to create or use one.
class IShaderConstantSetCallBack;

// Values run on from 0, so EVST_VS_3_0 is 3; an entry inserted in the middle would shift every
// later one.
enum E_VERTEX_SHADER_TYPE : u32
{
    EVST_VS_1_1 = 0,
    EVST_VS_2_0,
    EVST_VS_2_a,
    EVST_VS_3_0
};

// Numbered apart from the vertex types: 2 is EPST_PS_1_3 here but EVST_VS_2_a there. As distinct
// enum types, the two targets cannot be swapped in a call without a compile error.
enum E_PIXEL_SHADER_TYPE : u32
{
    EPST_PS_1_1 = 0,
    EPST_PS_1_2,
    EPST_PS_1_3,
    EPST_PS_1_4,
    EPST_PS_2_0,
    EPST_PS_2_a,
    EPST_PS_2_b,
    EPST_PS_3_0
};

// Not reference counted, so it has no grab or drop of its own. An implementer must override every
// add method, overloads included, before it can be instantiated.
class IGPUProgrammingServices
{
public:
    virtual ~IGPUProgrammingServices() = default;

    // Each returns the new material type, or -1.
    virtual s32 addHighLevelShaderMaterial(
        const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
        E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram,
        const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
    // The program arguments choose the overload: two names pick this one, two open files the next.
    // A bare nullptr for both is ambiguous, and mixing a name with a file matches neither.
    virtual s32 addHighLevelShaderMaterialFromFiles(
        const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
        E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgramFileName,
        const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
    virtual s32 addHighLevelShaderMaterialFromFiles(
        io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName,
        E_VERTEX_SHADER_TYPE vsCompileTarget, io::IReadFile* pixelShaderProgram,
        const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
    virtual s32 addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                                  IShaderConstantSetCallBack* callback,
                                  E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
    // A class that overrides just one of these two overloads hides the other from calls made
    // through its own type.
    virtual s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                           io::IReadFile* pixelShaderProgram,
                                           IShaderConstantSetCallBack* callback,
                                           E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
    virtual s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                           const c8* pixelShaderProgramFileName,
                                           IShaderConstantSetCallBack* callback,
                                           E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
};

} // namespace video
} // namespace irr
