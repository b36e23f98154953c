// The fixed-function renderers of the built-in material types. Each binds
// the textures its type uses, applies the driver's basic states and then
// sets its texture combiners, blending and alpha test (only when the type
// changes or a reset is pending, unless said otherwise), and undoes them
// when the next material is of another type.
#pragma once

#include "IMaterialRenderer.h"

namespace irr::video
{

// A forward declaration is enough, because this header only stores a pointer to the driver and the
// method bodies that use it are in the source file.
class COpenGLESDriver;

// Common base that holds the driver and the first step of setting a material. Derived classes call
// prepare from OnSetMaterial and act on its result, and they inherit this constructor.
class COpenGLESMaterialRenderer : public IMaterialRenderer
{
public:
    explicit COpenGLESMaterialRenderer(COpenGLESDriver* driver) : Driver(driver) {}

protected:
    // Releases the units past the used layers, binds the used layers (layer
    // 1 first) and applies the basic states. True when the type-specific
    // state is to be set.
    bool prepare(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                 u32 layersUsed);

    // Neither grabbed nor dropped here, so the driver has to outlive its renderers.
    COpenGLESDriver* Driver;
};

// One texture times the vertex colour, without blending. Fully transparent pixels are cut out by
// the alpha test.
class COpenGLESMaterialRenderer_SOLID : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// Two textures mixed by the vertex alpha, which is therefore not available for transparency.
class COpenGLESMaterialRenderer_SOLID_2_LAYER : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// Like SOLID_2_LAYER, but the second texture's own alpha decides where it covers the first.
class COpenGLESMaterialRenderer_SOLID_2_LAYER_DECAL : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// One class for the whole family of lightmap types. It reads material.Type when set, so a new
// lightmap type needs its case in OnSetMaterial.
class COpenGLESMaterialRenderer_LIGHTMAP : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// A base texture with a second one added around a neutral middle grey.
class COpenGLESMaterialRenderer_DETAIL_MAP : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
};

// One texture placed by generated coordinates. It needs OnUnsetMaterial only to withdraw the
// request for them.
class COpenGLESMaterialRenderer_SPHERE_MAP : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// A base texture plus a sphere-mapped second layer added on top, drawn opaque.
class COpenGLESMaterialRenderer_REFLECTION_2_LAYER : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// Adds its colour to what is already drawn, weighted by alpha.
class COpenGLESMaterialRenderer_TRANSPARENT_ADD_COLOR : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    // The result depends on the pixels already behind it, so the material counts as transparent.
    // The same holds for the other classes that return true here.
    bool isTransparent() const override { return true; }
};

// Ordinary alpha blending by the texture's alpha, with an alpha test whose threshold is the
// material's Param1.
class COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

// Cuts pixels out by an alpha test with a fixed threshold. It does not override isTransparent,
// since nothing is blended with the background.
class COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// Transparency from the vertex alpha alone. Its OnUnsetMaterial leaves a combiner behind that acts
// as modulation, where the others go back to GL_MODULATE.
class COpenGLESMaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

// The reflection layer of REFLECTION_2_LAYER, blended over the background by its colour and not by
// its alpha.
class COpenGLESMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

// Placeholder for material types that cannot be drawn here. It only logs a warning, on every call,
// and has no state to undo.
class COpenGLESMaterialRenderer_UNSUPPORTED : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    // Irrlicht takes 0 as full support, so a nonzero value lets callers see that the type is not
    // really available.
    s32 getRenderCapability() const override { return 1; }
};

// The blend factors and a colour scale come packed in the material's Param1. Its state is set
// again on every call and not only when the type changes.
class COpenGLESMaterialRenderer_ONETEXTURE_BLEND : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
};

// Ordinary alpha blending where texture alpha and vertex alpha are multiplied, so either of them
// can fade the surface.
class COpenGLESMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA : public COpenGLESMaterialRenderer
{
public:
    using COpenGLESMaterialRenderer::COpenGLESMaterialRenderer;
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool reset,
                       IMaterialRendererServices* services) override;
    void OnUnsetMaterial() override;
    bool isTransparent() const override { return true; }
};

} // namespace irr::video
