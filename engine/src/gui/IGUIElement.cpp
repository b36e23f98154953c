/*
 * Implements the base node of the GUI tree: ownership of children, layout relative to the parent,
 * and the walks for drawing, hit tests, lookup and tab order. A parent holds one reference to each
 * child, while the child's pointer back is not counted. Calls that move or resize an element
 * change DesiredRect, ScaleRect or the size limits and then run updateAbsolutePosition, which
 * derives the relative, absolute and clipping rectangles and goes on to the children.
 * LastParentRect remembers the parent size of the previous layout, so a resize reaches an edge as
 * a difference.
 */
#include "IGUIElement.h"

#include "IAttributes.h"

namespace irr::gui
{

// Order looked for in place of -2, which a reverse search from order -1 would otherwise ask for.
static constexpr s32 WrappedReverseStart = 1073741824;

// New position of one edge of the desired rectangle after the parent's size
// changed by `difference`; `parentSize` is non-zero only for scaled edges.
static s32 alignEdge(s32 edge, EGUI_ALIGNMENT alignment, s32 difference, f32 fraction,
                     f32 parentSize)
{
    // With the parent 100 wider, a lower-right edge at 50 moves to 150, a centred one to 100, and
    // an upper-left one stays at 50. A scaled edge ignores its old value: fraction 0.25 of a width
    // of 400 gives 100.
    switch (alignment)
    {
    case EGUIA_LOWERRIGHT:
        return edge + difference;
    case EGUIA_CENTER:
        return edge + difference / 2;
    case EGUIA_SCALE:
        return static_cast<s32>(fraction * parentSize);
    default:
        return edge;
    }
}

IGUIElement::IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent,
                         s32 id, const core::rect<s32>& rectangle)
    : RelativeRect(rectangle), AbsoluteRect(rectangle), AbsoluteClippingRect(rectangle),
      DesiredRect(rectangle), ID(id), Environment(environment), Type(type)
{
    // A root keeps the given rectangle as its relative, absolute and clipping rectangle alike.
    if (!parent)
        return;
    // The parent takes a reference of its own here, so the creator still holds the one from new
    // and has to drop it.
    parent->addChild(this);
    LastParentRect = parent->getAbsolutePosition();
    AbsoluteRect += LastParentRect.UpperLeftCorner;
    AbsoluteClippingRect = AbsoluteRect;
    AbsoluteClippingRect.clipAgainst(parent->AbsoluteClippingRect);
}

IGUIElement::~IGUIElement()
{
    for (IGUIElement* child : Children)
    {
        // A child that someone else still holds outlives this element, so its pointer back is
        // cleared before the reference is given up.
        child->Parent = nullptr;
        child->drop();
    }
}

bool IGUIElement::OnEvent(const SEvent& event)
{
    // Unhandled events climb towards the root; false means that no element on the way took the
    // event.
    return Parent ? Parent->OnEvent(event) : false;
}

IGUIElement* IGUIElement::getRootElement()
{
    IGUIElement* root = this;
    while (root->Parent)
        root = root->Parent;
    return root;
}

void IGUIElement::updateAbsolutePosition()
{
    core::rect<s32> parentRect;
    core::rect<s32> parentClip;
    if (Parent)
    {
        parentRect = Parent->AbsoluteRect;
        // NoClip swaps the parent's clipping area for the root's, so the element may reach beyond
        // its parent but not beyond the root.
        parentClip = NoClip ? getRootElement()->AbsoluteClippingRect : Parent->AbsoluteClippingRect;
    }

    // Zero unless the parent was resized since the last layout, so repeated calls leave aligned
    // edges where they are.
    const s32 diffX = parentRect.getWidth() - LastParentRect.getWidth();
    const s32 diffY = parentRect.getHeight() - LastParentRect.getHeight();
    const bool scaleX = AlignLeft == EGUIA_SCALE || AlignRight == EGUIA_SCALE;
    const bool scaleY = AlignTop == EGUIA_SCALE || AlignBottom == EGUIA_SCALE;
    const f32 fw = scaleX ? static_cast<f32>(parentRect.getWidth()) : 0.0f;
    const f32 fh = scaleY ? static_cast<f32>(parentRect.getHeight()) : 0.0f;

    core::position2d<s32>& upper = DesiredRect.UpperLeftCorner;
    core::position2d<s32>& lower = DesiredRect.LowerRightCorner;
    upper.X = alignEdge(upper.X, AlignLeft, diffX, ScaleRect.UpperLeftCorner.X, fw);
    lower.X = alignEdge(lower.X, AlignRight, diffX, ScaleRect.LowerRightCorner.X, fw);
    upper.Y = alignEdge(upper.Y, AlignTop, diffY, ScaleRect.UpperLeftCorner.Y, fh);
    lower.Y = alignEdge(lower.Y, AlignBottom, diffY, ScaleRect.LowerRightCorner.Y, fh);

    // The limits below are applied to this copy. DesiredRect keeps the unlimited size, which
    // returns once the limits allow it.
    RelativeRect = DesiredRect;
    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    if (w < MinSize.Width)
        RelativeRect.LowerRightCorner.X = RelativeRect.UpperLeftCorner.X + MinSize.Width;
    if (h < MinSize.Height)
        RelativeRect.LowerRightCorner.Y = RelativeRect.UpperLeftCorner.Y + MinSize.Height;
    // A maximum of 0 means no limit. Limits move the lower right corner only, so the upper left
    // one stays in place.
    if (MaxSize.Width && w > MaxSize.Width)
        RelativeRect.LowerRightCorner.X = RelativeRect.UpperLeftCorner.X + MaxSize.Width;
    if (MaxSize.Height && h > MaxSize.Height)
        RelativeRect.LowerRightCorner.Y = RelativeRect.UpperLeftCorner.Y + MaxSize.Height;
    RelativeRect.repair();

    AbsoluteRect = RelativeRect + parentRect.UpperLeftCorner;
    // A root has nothing to be clipped against except itself.
    if (!Parent)
        parentClip = AbsoluteRect;
    AbsoluteClippingRect = AbsoluteRect;
    if (!IgnoreAllClipping)
        AbsoluteClippingRect.clipAgainst(parentClip);
    // Stored only after the differences were taken. Left out, the same resize would be added again
    // on the next call.
    LastParentRect = parentRect;

    // Children come last because they read this element's new absolute and clipping rectangles.
    for (IGUIElement* child : Children)
        child->updateAbsolutePosition();
}

bool IGUIElement::isPointInside(const core::position2d<s32>& point) const
{
    // Tests the clipped rectangle, so a part that is cut off cannot be hit.
    return AbsoluteClippingRect.isPointInside(point);
}

void IGUIElement::addChild(IGUIElement* child)
{
    if (!child)
        return;
    // This is the new parent's reference. It must come before remove, where the old parent drops
    // its own, possibly the last one. Adding a child that is already here moves it to the end of
    // the list.
    child->grab();
    child->remove();
    // Starting from the new parent's size keeps the next layout from taking the difference between
    // two parents for a resize. The child's absolute rectangle stays as it was until that layout.
    child->LastParentRect = AbsoluteRect;
    child->Parent = this;
    Children.push_back(child);
}

void IGUIElement::removeChild(IGUIElement* child)
{
    for (u32 i = 0; i < Children.size(); ++i)
    {
        if (Children[i] != child)
            continue;
        // The child is unlinked on both sides before the drop, which may destroy it. A pointer
        // that is not in the list is ignored.
        child->Parent = nullptr;
        Children.erase(i);
        child->drop();
        return;
    }
}

void IGUIElement::remove()
{
    if (Parent)
        Parent->removeChild(this);
}

void IGUIElement::draw()
{
    // A hidden element hides its whole subtree. Children are drawn in list order, so later ones
    // cover earlier ones.
    if (!IsVisible)
        return;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->draw();
}

void IGUIElement::OnPostRender(u32 timeMs)
{
    if (!IsVisible)
        return;
    for (u32 i = 0; i < Children.size(); ++i)
        Children[i]->OnPostRender(timeMs);
}

void IGUIElement::refreshScaleRect(const core::rect<s32>& rectangle)
{
    // Fractions need a parent size to refer to. An edge at 100 in a parent 400 wide is stored as
    // 0.25, which alignEdge multiplies by the parent's current width at each layout; edges with
    // other alignments keep their old fraction.
    if (!Parent)
        return;
    const f32 w = static_cast<f32>(Parent->AbsoluteRect.getWidth());
    const f32 h = static_cast<f32>(Parent->AbsoluteRect.getHeight());
    if (AlignLeft == EGUIA_SCALE)
        ScaleRect.UpperLeftCorner.X = static_cast<f32>(rectangle.UpperLeftCorner.X) / w;
    if (AlignRight == EGUIA_SCALE)
        ScaleRect.LowerRightCorner.X = static_cast<f32>(rectangle.LowerRightCorner.X) / w;
    if (AlignTop == EGUIA_SCALE)
        ScaleRect.UpperLeftCorner.Y = static_cast<f32>(rectangle.UpperLeftCorner.Y) / h;
    if (AlignBottom == EGUIA_SCALE)
        ScaleRect.LowerRightCorner.Y = static_cast<f32>(rectangle.LowerRightCorner.Y) / h;
}

void IGUIElement::move(const core::position2d<s32>& offset)
{
    const core::rect<s32> moved = DesiredRect + offset;
    // Fractions are refreshed first, or the layout would put scaled edges back where they were
    // before the move.
    refreshScaleRect(moved);
    DesiredRect = moved;
    updateAbsolutePosition();
}

void IGUIElement::setRelativePosition(const core::rect<s32>& rectangle)
{
    refreshScaleRect(rectangle);
    DesiredRect = rectangle;
    updateAbsolutePosition();
}

void IGUIElement::setAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
                               EGUI_ALIGNMENT bottom)
{
    AlignLeft = left;
    AlignRight = right;
    AlignTop = top;
    AlignBottom = bottom;
    // Taking the fractions from the current rectangle lets an edge switch to scaling without a
    // jump. No layout is run here.
    refreshScaleRect(DesiredRect);
}

void IGUIElement::setMinSize(core::dimension2d<s32> size)
{
    // Raising the minimum to 1 keeps the layout from producing an element without width or height.
    MinSize.Width = size.Width < 1 ? 1 : size.Width;
    MinSize.Height = size.Height < 1 ? 1 : size.Height;
    updateAbsolutePosition();
}

void IGUIElement::setMaxSize(core::dimension2d<s32> size)
{
    MaxSize = size;
    updateAbsolutePosition();
}

void IGUIElement::setText(const wchar_t* text)
{
    Text = text;
}

void IGUIElement::setToolTipText(const wchar_t* text)
{
    ToolTipText = text;
}

bool IGUIElement::bringToFront(IGUIElement* child)
{
    for (u32 i = 0; i < Children.size(); ++i)
    {
        if (Children[i] != child)
            continue;
        // The end of the list is drawn last and hit-tested first. The pointer only changes its
        // place, so the reference count is left alone.
        Children.erase(i);
        Children.push_back(child);
        return true;
    }
    return false;
}

IGUIElement* IGUIElement::getElementFromId(s32 id, bool searchChildren) const
{
    // Depth first: a child is compared before its own subtree, and the first match in that order
    // wins when an id is used twice. The element itself is not compared.
    for (IGUIElement* child : Children)
    {
        if (child->getID() == id)
            return child;
        if (!searchChildren)
            continue;
        if (IGUIElement* found = child->getElementFromId(id, true))
            return found;
    }
    return nullptr;
}

const c8* IGUIElement::getTypeName() const
{
    // The plain element (the root) has no entry: indexing the table with it
    // would read past its end.
    return Type < EGUIET_COUNT ? GUIElementTypeNames[Type] : "";
}

IGUIElement* IGUIElement::getElementFromPoint(const core::position2d<s32>& point)
{
    if (!IsVisible)
        return nullptr;
    // Runs from the last child to the first, the reverse of drawing, so the topmost element is
    // found. Testing i before the decrement lets the unsigned counter stop at 0.
    for (u32 i = Children.size(); i-- > 0;)
        if (IGUIElement* hit = Children[i]->getElementFromPoint(point))
            return hit;
    return isPointInside(point) ? this : nullptr;
}

// Whether a tab stop of `order` lies strictly between the start and the
// best candidate so far, in the direction of the search.
static bool isCloser(s32 order, s32 start, const IGUIElement* closest, bool reverse)
{
    // Searching forward from 3 with a best of 7, order 5 is closer, while 3 and 8 are not. In
    // reverse from 7 with a best of 3, order 5 is closer again.
    if (!closest)
        return reverse ? order < start : order > start;
    const s32 best = closest->getTabOrder();
    return reverse ? best < order && order < start : start < order && order < best;
}

static bool isBeforeFirst(s32 order, const IGUIElement* first, bool reverse)
{
    // Keeps the lowest order for a forward search and the highest for a reverse one, which is
    // where a search that finds nothing closer can start over. Equal orders keep the earlier
    // element.
    if (!first)
        return true;
    return reverse ? order > first->getTabOrder() : order < first->getTabOrder();
}

bool IGUIElement::getNextElement(s32 startOrder, bool reverse, bool group, IGUIElement*& first,
                                 IGUIElement*& closest, bool includeInvisible) const
{
    // Only an element with exactly this order ends the search with true. On false, closest holds
    // the nearest candidate and first the one to wrap to, and either may be null. Both are shared
    // by the whole recursion.
    s32 wanted = reverse ? startOrder - 1 : startOrder + 1;
    if (wanted == -2)
        wanted = WrappedReverseStart;

    for (IGUIElement* child : Children)
    {
        // A skipped child takes its subtree with it, so a normal search does not enter a tab
        // group.
        if ((!child->isVisible() && !includeInvisible) || (!group && child->isTabGroup()))
            continue;
        if (child->isTabStop() && child->isTabGroup() == group)
        {
            const s32 order = child->getTabOrder();
            if (order == wanted)
            {
                closest = child;
                return true;
            }
            if (isCloser(order, startOrder, closest, reverse))
                closest = child;
            if (isBeforeFirst(order, first, reverse))
                first = child;
        }
        // Passes false, so includeInvisible counts for the direct children only.
        if (child->getNextElement(startOrder, reverse, group, first, closest, false))
            return true;
    }
    return false;
}

void IGUIElement::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* /*options*/) const
{
    out->addInt("Id", ID);
    out->addString("Caption", getText());
    // Stores the desired rectangle and not the relative one, which may have been changed by the
    // size limits.
    out->addRect("Rect", DesiredRect);
    out->addPosition2d("MinSize", core::position2d<s32>(MinSize.Width, MinSize.Height));
    out->addPosition2d("MaxSize", core::position2d<s32>(MaxSize.Width, MaxSize.Height));
    out->addBool("NoClip", NoClip);
    out->addBool("IgnoreAllClipping", IgnoreAllClipping);
    out->addEnum("LeftAlign", AlignLeft, GUIAlignmentNames);
    out->addEnum("RightAlign", AlignRight, GUIAlignmentNames);
    out->addEnum("TopAlign", AlignTop, GUIAlignmentNames);
    out->addEnum("BottomAlign", AlignBottom, GUIAlignmentNames);
    out->addBool("Visible", IsVisible);
    out->addBool("Enabled", IsEnabled);
    out->addBool("TabStop", IsTabStop);
    out->addBool("TabGroup", IsTabGroup);
    out->addInt("TabOrder", TabOrder);
}

void IGUIElement::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* /*options*/)
{
    setID(in->getAttributeAsInt("Id"));
    setText(in->getAttributeAsStringW("Caption").c_str());
    setVisible(in->getAttributeAsBool("Visible"));
    setEnabled(in->getAttributeAsBool("Enabled"));
    IsTabStop = in->getAttributeAsBool("TabStop");
    IsTabGroup = in->getAttributeAsBool("TabGroup");
    TabOrder = in->getAttributeAsInt("TabOrder");

    const core::position2d<s32> maxSize = in->getAttributeAsPosition2d("MaxSize");
    setMaxSize(core::dimension2d<s32>(maxSize.X, maxSize.Y));
    const core::position2d<s32> minSize = in->getAttributeAsPosition2d("MinSize");
    setMinSize(core::dimension2d<s32>(minSize.X, minSize.Y));

    NoClip = in->getAttributeAsBool("NoClip");
    IgnoreAllClipping = in->getAttributeAsBool("IgnoreAllClipping");

    setAlignment(
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("LeftAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("RightAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(in->getAttributeAsEnumeration("TopAlign", GUIAlignmentNames)),
        static_cast<EGUI_ALIGNMENT>(
            in->getAttributeAsEnumeration("BottomAlign", GUIAlignmentNames)));

    // Comes last because it lays the element out with the limits, clipping flags and alignments
    // restored above, and takes the fractions of scaled edges from this rectangle.
    setRelativePosition(in->getAttributeAsRect("Rect"));
}

} // namespace irr::gui
