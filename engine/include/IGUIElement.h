// The base of every GUI element: the element tree, the rectangle model inside
// the parent, hit tests, tab order and the exchange with attribute sets.
#pragma once

#include "EGUIAlignment.h"
#include "EGUIElementTypes.h"
#include "IAttributeExchangingObject.h"
#include "IEventReceiver.h"
#include "irrArray.h"
#include "irrString.h"
#include "rect.h"

namespace irr::gui
{

class IGUIEnvironment;

// Counted: a parent holds one reference on each child and removing the child
// drops it. Rectangles are pixels; the relative one is inside the parent.
class IGUIElement : public IEventReceiver, public virtual io::IAttributeExchangingObject
{
public:
    // With a parent the element joins it (on top of its siblings) and is
    // placed inside it; no alignment or size limit applies yet.
    IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                const core::rect<s32>& rectangle);
    ~IGUIElement() override;

    // Passes the event up to the parent; false at the top.
    bool OnEvent(const SEvent& event) override;

    // Moves the edges by their alignment after the parent's size changed,
    // applies the size limits, then the absolute and clipping rectangles; the
    // children follow.
    virtual void updateAbsolutePosition();
    // Both corners of the clipping rectangle count as inside.
    virtual bool isPointInside(const core::position2d<s32>& point) const;

    // Grabs the child and takes it from its old parent; null is ignored.
    virtual void addChild(IGUIElement* child);
    // Drops the child, which may destroy it; a non-child is ignored.
    virtual void removeChild(IGUIElement* child);
    virtual void remove();
    // Both walk the visible children only; timeMs is the GUI clock in ms.
    virtual void draw();
    virtual void OnPostRender(u32 timeMs);
    // By offset pixels, children along.
    virtual void move(const core::position2d<s32>& offset);

    virtual bool isVisible() const { return IsVisible; }
    virtual void setVisible(bool visible) { IsVisible = visible; }
    virtual bool isSubElement() const { return IsSubElement; }
    virtual void setSubElement(bool subElement) { IsSubElement = subElement; }
    virtual bool isEnabled() const { return IsEnabled; }
    virtual void setEnabled(bool enabled) { IsEnabled = enabled; }

    // A null text empties the field.
    virtual void setText(const wchar_t* text);
    virtual const wchar_t* getText() const { return Text.c_str(); }
    virtual void setToolTipText(const wchar_t* text);
    virtual const core::stringw& getToolTipText() const { return ToolTipText; }

    virtual s32 getID() const { return ID; }
    virtual void setID(s32 id) { ID = id; }

    // Moves a child to the end of the list, on top; false for a non-child.
    virtual bool bringToFront(IGUIElement* child);
    virtual const core::array<IGUIElement*>& getChildren() const { return Children; }
    // Depth first in list order when searching the children's children too.
    virtual IGUIElement* getElementFromId(s32 id, bool searchChildren = false) const;
    virtual const c8* getTypeName() const;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    // The topmost visible element under the point, this one included; null
    // when this element is invisible or nothing contains the point.
    IGUIElement* getElementFromPoint(const core::position2d<s32>& point);

    // Updates first and closest with the tab stops found below this element;
    // true when one with exactly the wanted order was found.
    bool getNextElement(s32 startOrder, bool reverse, bool group, IGUIElement*& first,
                        IGUIElement*& closest, bool includeInvisible = false) const;

    // The desired rectangle inside the parent; the shown one obeys the limits.
    void setRelativePosition(const core::rect<s32>& rectangle);

    IGUIElement* getParent() const { return Parent; }
    EGUI_ELEMENT_TYPE getType() const { return Type; }
    const core::rect<s32>& getRelativePosition() const { return RelativeRect; }
    const core::rect<s32>& getAbsolutePosition() const { return AbsoluteRect; }
    const core::rect<s32>& getAbsoluteClippingRect() const { return AbsoluteClippingRect; }

    void setAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                      EGUI_ALIGNMENT bottom);
    // At least 1 by 1; a maximum of 0 on an axis sets no limit there.
    void setMinSize(core::dimension2d<s32> size);
    void setMaxSize(core::dimension2d<s32> size);
    // Clipped by the root rather than the parent; the second turns clipping off.
    void setNotClipped(bool noClip) { NoClip = noClip; }
    void setIgnoreAllClipping(bool ignore) { IgnoreAllClipping = ignore; }
    void setTabStop(bool enable) { IsTabStop = enable; }
    bool isTabStop() const { return IsTabStop; }
    void setTabOrder(s32 index) { TabOrder = index; }
    s32 getTabOrder() const { return TabOrder; }
    void setTabGroup(bool isGroup) { IsTabGroup = isGroup; }
    bool isTabGroup() const { return IsTabGroup; }

protected:
    // Scale fractions of the edges aligned "scale", from a desired rectangle.
    void refreshScaleRect(const core::rect<s32>& rectangle);
    IGUIElement* getRootElement();

    core::array<IGUIElement*> Children;
    IGUIElement* Parent = nullptr;
    core::rect<s32> RelativeRect;
    core::rect<s32> AbsoluteRect;
    core::rect<s32> AbsoluteClippingRect;
    core::rect<s32> DesiredRect;
    core::rect<s32> LastParentRect;
    core::rect<f32> ScaleRect;
    core::dimension2d<s32> MaxSize;
    core::dimension2d<s32> MinSize{1, 1};
    bool IsVisible = true;
    bool IsEnabled = true;
    bool IsSubElement = false;
    bool NoClip = false;
    bool IgnoreAllClipping = false;
    core::stringw Text;
    core::stringw ToolTipText;
    s32 ID;
    bool IsTabStop = false;
    s32 TabOrder = -1;
    bool IsTabGroup = false;
    EGUI_ALIGNMENT AlignLeft = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT AlignRight = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT AlignTop = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT AlignBottom = EGUIA_UPPERLEFT;
    IGUIEnvironment* Environment;
    EGUI_ELEMENT_TYPE Type;
};

} // namespace irr::gui
