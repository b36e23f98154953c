// The engine's camera: left-handed projection with depth 0 to 1, a look-at
// view matrix and the view frustum the scene manager culls against.
#pragma once

#include "ICameraSceneNode.h"

namespace irr::scene
{

class CCameraSceneNode : public ICameraSceneNode
{
public:
    CCameraSceneNode(s32 id, const core::vector3df& position, const core::vector3df& lookAt);

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    ~CCameraSceneNode() override = default;

    // Builds the view matrix and the frustum; the active camera also
    // registers for the camera pass.
    void OnRegisterSceneNode() override;
    // Hands projection and view to the driver.
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return ViewArea.getBoundingBox(); }
    ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA; }
    // Takes the aspect ratio from the new manager's render target.
    void onChangedSceneManager() override;

    void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) override;
    const core::matrix4& getProjectionMatrix() const override;
    const core::matrix4& getViewMatrix() const override;
    // Offers the event to the animators that take events, in order.
    bool OnEvent(const SEvent& event) override;
    void setTarget(const core::vector3df& position) override { Target = position; }
    const core::vector3df& getTarget() const override { return Target; }
    void setUpVector(const core::vector3df& position) override { UpVector = position; }
    const core::vector3df& getUpVector() const override { return UpVector; }
    f32 getNearValue() const override { return ZNear; }
    f32 getFarValue() const override { return ZFar; }
    f32 getAspectRatio() const override { return Aspect; }
    f32 getFOV() const override { return Fovy; }
    void setNearValue(f32 zNear) override;
    void setFarValue(f32 zFar) override;
    void setAspectRatio(f32 aspect) override;
    void setFOV(f32 fovy) override;
    const SViewFrustum* getViewFrustum() const override { return &ViewArea; }
    void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
    bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }

    // The half height of an orthographic view volume, kept in the field of view.
    virtual void setMAG(f32 magnification);
    virtual void recalculateProjectionMatrix();

protected:
    // Turns the node's forward axis (0, 0, 1) towards the target point with
    // its y axis as near the up vector as the direction allows.
    void faceTarget();
    void recalculateViewArea();
    void takeAspectRatioFromRenderTarget();

    core::vector3df Target;
    core::vector3df UpVector{0, 1, 0};
    f32 Fovy = core::PI / 2.5f;
    f32 Aspect = 4.0f / 3.0f;
    f32 ZNear = 1.0f;
    f32 ZFar = 3000.0f;
    SViewFrustum ViewArea;
    bool InputReceiverEnabled = true;
};

} // namespace irr::scene
