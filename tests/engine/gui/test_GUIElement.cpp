/*
 * Exercises the base GUI element without an environment: hit tests, clipping, alignment, size
 * limits, id and tab searches, and attributes. Most tests build a small tree under a 100 by 100
 * root, and dropping that root releases whatever is still attached to it. Rectangles are given
 * relative to the parent, while hit tests and clipping work on the absolute rectangles derived
 * from them.
 */
#include "IAttributes.h"
#include "IFileSystem.h"
#include "IGUIElement.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::gui;

namespace
{

// Elements made here belong to their parent; the root is dropped by the test.
IGUIElement* makeElement(IGUIElement* parent, s32 id, core::rect<s32> rect)
{
    IGUIElement* element = new IGUIElement(EGUIET_ELEMENT, nullptr, parent, id, rect);
    // The parent holds its own reference by now, so dropping the creator's leaves the parent as
    // sole owner. The returned pointer is then good only while the element stays in the tree,
    // unless the caller grabs it.
    if (parent)
        element->drop();
    return element;
}

struct ElementTree : testing::Test
{
    IGUIElement* root = makeElement(nullptr, 0, {0, 0, 100, 100});
    ~ElementTree() override { root->drop(); }
};

} // namespace

TEST_F(ElementTree, LaterChildLiesOnTopUntilTheOtherIsBroughtToFront)
{
    IGUIElement* first = makeElement(root, 1, {10, 10, 50, 50});
    IGUIElement* second = makeElement(root, 2, {20, 20, 60, 60});
    // The point (30, 30) lies in both children, so the one added last wins.
    EXPECT_EQ(root->getElementFromPoint({30, 30}), second);
    EXPECT_TRUE(root->bringToFront(first));
    EXPECT_EQ(root->getElementFromPoint({30, 30}), first);
    // An element can only bring its own children to the front; second is a sibling of first, so
    // the call fails.
    EXPECT_FALSE(first->bringToFront(second));
    EXPECT_EQ(root->getElementFromPoint({99, 99}), root);
    EXPECT_EQ(root->getElementFromPoint({101, 50}), nullptr);
}

TEST_F(ElementTree, ClippingRectangleEdgesAreInside)
{
    IGUIElement* child = makeElement(root, 1, {10, 10, 20, 20});
    // Both corners count as inside: 20 is still a hit, 21 is not.
    EXPECT_TRUE(child->isPointInside({20, 20}));
    EXPECT_TRUE(child->isPointInside({10, 10}));
    EXPECT_FALSE(child->isPointInside({21, 20}));
}

TEST_F(ElementTree, InvisibleParentHidesItsSubtree)
{
    IGUIElement* parent = makeElement(root, 1, {0, 0, 50, 50});
    makeElement(parent, 2, {0, 0, 10, 10});
    parent->setVisible(false);
    // The child is itself visible and covers (5, 5), but the search does not go below a hidden
    // parent, so the root is what remains.
    EXPECT_EQ(root->getElementFromPoint({5, 5}), root);
}

TEST_F(ElementTree, ClippingFlags)
{
    IGUIElement* parent = makeElement(root, 1, {10, 10, 50, 50});
    IGUIElement* wide = makeElement(parent, 2, {-5, -5, 80, 80});
    wide->updateAbsolutePosition();
    // The absolute rectangle is (5, 5, 90, 90), the parent's origin of 10 added to each edge. The
    // parent then cuts it to its own area.
    EXPECT_EQ(wide->getAbsoluteClippingRect(), core::rect<s32>(10, 10, 50, 50));

    wide->setNotClipped(true);
    // The new flag takes effect when the absolute rectangles are worked out again. The parent's
    // edges no longer cut, and the whole element fits inside the root.
    wide->updateAbsolutePosition();
    EXPECT_EQ(wide->getAbsoluteClippingRect(), core::rect<s32>(5, 5, 90, 90));

    wide->setIgnoreAllClipping(true);
    wide->setRelativePosition({-50, -50, 200, 200});
    // Even the root's 0 to 100 no longer limits the result: 10 - 50 = -40 and 10 + 200 = 210.
    // Setting the relative position has already refreshed the absolute one.
    EXPECT_EQ(wide->getAbsoluteClippingRect(), core::rect<s32>(-40, -40, 210, 210));
}

TEST(GUIElementAlignment, EdgesFollowTheParentsSize)
{
    struct Case
    {
        EGUI_ALIGNMENT alignment;
        s32 parentWidth;
        s32 expectedRight;
    };
    // The child's right edge starts at 60 in a parent 100 wide.
    const Case cases[] = {
        {EGUIA_UPPERLEFT, 111, 60}, {EGUIA_LOWERRIGHT, 111, 71}, {EGUIA_CENTER, 111, 65},
        {EGUIA_CENTER, 89, 55},     {EGUIA_SCALE, 101, 60},
    };
    // At width 111 the parent has grown by 11: a lower-right edge moves the full 11 to 71, a
    // centred one moves 11 / 2 = 5 to 65. At width 89 the half of -11 is cut toward zero to -5,
    // giving 55. The scaled edge sits at 0.6 of the width, and 60.6 becomes 60.
    for (const Case& c : cases)
    {
        IGUIElement* root = makeElement(nullptr, 0, {0, 0, 100, 100});
        IGUIElement* child = makeElement(root, 1, {10, 10, 60, 60});
        // The second argument governs the right edge. It is set while the parent is still 100
        // wide, so the resize below is measured from that width.
        child->setAlignment(EGUIA_UPPERLEFT, c.alignment, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        root->setRelativePosition({0, 0, c.parentWidth, 100});
        EXPECT_EQ(child->getRelativePosition().LowerRightCorner.X, c.expectedRight)
            << "alignment " << c.alignment << " width " << c.parentWidth;
        root->drop();
    }
}

TEST(GUIElementAlignment, ScaledEdgeAtHalfOfAnOddWidth)
{
    IGUIElement* root = makeElement(nullptr, 0, {0, 0, 100, 100});
    IGUIElement* child = makeElement(root, 1, {0, 0, 50, 50});
    child->setAlignment(EGUIA_UPPERLEFT, EGUIA_SCALE, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    root->setRelativePosition({0, 0, 101, 100});
    // Half of 101 is 50.5; the fraction is cut off, not rounded up to 51.
    EXPECT_EQ(child->getRelativePosition().LowerRightCorner.X, 50);
    root->drop();
}

TEST_F(ElementTree, SizeLimitsAndRepair)
{
    IGUIElement* child = makeElement(root, 1, {10, 10, 10, 20});
    child->updateAbsolutePosition();
    // The rectangle was given with no width at all; the minimum size widens it to one pixel.
    EXPECT_EQ(child->getRelativePosition().getWidth(), 1);

    // A zero in the maximum size means no limit in that direction: the width of 30 is cut to 10
    // while the height of 10 stays.
    child->setMaxSize({10, 0});
    child->setRelativePosition({10, 10, 40, 20});
    EXPECT_EQ(child->getRelativePosition(), core::rect<s32>(10, 10, 20, 20));

    child->setMaxSize({0, 0});
    // The width here is 10 - 40 = -30. Raising it to 1 puts the right edge at 41, whereas swapping
    // the edges would have given 10 to 40.
    child->setRelativePosition({40, 10, 10, 20});
    // Left > right: the minimum width applies before any swap.
    EXPECT_EQ(child->getRelativePosition(), core::rect<s32>(40, 10, 41, 20));
}

TEST_F(ElementTree, ElementsById)
{
    IGUIElement* a = makeElement(root, 1, {0, 0, 10, 10});
    IGUIElement* deep = makeElement(a, 7, {0, 0, 5, 5});
    IGUIElement* b = makeElement(root, 7, {0, 0, 10, 10});
    // Without the flag only direct children are looked at, so b is found. With it, the subtree of
    // a is searched before b is reached, and the deeper element wins.
    EXPECT_EQ(root->getElementFromId(7), b);
    EXPECT_EQ(root->getElementFromId(7, true), deep);
    EXPECT_EQ(root->getElementFromId(9, true), nullptr);
}

TEST_F(ElementTree, RemovedChildSurvivesWhileReferenced)
{
    IGUIElement* child = makeElement(root, 1, {0, 0, 10, 10});
    // Removal gives up the parent's reference, which is the only other one. Without this grab the
    // child would be deleted and the checks below would read freed memory.
    child->grab();
    child->remove();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(child->getReferenceCount(), 1);
    child->drop();
}

TEST_F(ElementTree, TabSearch)
{
    const s32 orders[] = {3, 1, 5};
    IGUIElement* stops[3];
    for (int i = 0; i < 3; ++i)
    {
        stops[i] = makeElement(root, i, {0, 0, 10, 10});
        stops[i]->setTabStop(true);
        stops[i]->setTabOrder(orders[i]);
    }
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    // Starting from order 1 the search wants order 2, which no stop has, so it returns false. It
    // still reports the nearest higher order, 3, as closest and the lowest order, 1, as first, the
    // place to wrap to.
    EXPECT_FALSE(root->getNextElement(1, false, false, first, closest));
    EXPECT_EQ(closest, stops[0]);
    EXPECT_EQ(first, stops[1]);

    // The search updates both pointers as it goes, so results of an earlier call must be cleared
    // first.
    first = closest = nullptr;
    // True means the exact next order was found: 2 + 1 = 3 belongs to stops[0].
    EXPECT_TRUE(root->getNextElement(2, false, false, first, closest));
    EXPECT_EQ(closest, stops[0]);

    // Backwards from -1 only order 1073741824 would match; first ends on the highest.
    first = closest = nullptr;
    EXPECT_FALSE(root->getNextElement(-1, true, false, first, closest));
    EXPECT_EQ(closest, nullptr);
    EXPECT_EQ(first, stops[2]);
}

TEST_F(ElementTree, AttributesRoundTrip)
{
    io::IFileSystem* fileSystem = io::createFileSystem();
    IGUIElement* original = makeElement(root, 42, {5, 6, 70, 80});
    original->setText(L"caption");
    original->setToolTipText(L"tip");
    original->setAlignment(EGUIA_LOWERRIGHT, EGUIA_SCALE, EGUIA_CENTER, EGUIA_UPPERLEFT);
    original->setMinSize({3, 4});
    original->setMaxSize({90, 95});
    original->setNotClipped(true);
    original->setEnabled(false);
    original->setTabStop(true);
    original->setTabOrder(9);

    io::IAttributes* attributes = fileSystem->createEmptyAttributes();
    original->serializeAttributes(attributes);
    EXPECT_EQ(attributes->getAttributeCount(), 16u);

    // The copy hangs under the same root as the original, so equal relative rectangles must give
    // equal absolute ones too.
    IGUIElement* copy = makeElement(root, 0, {0, 0, 1, 1});
    copy->deserializeAttributes(attributes);
    EXPECT_EQ(copy->getID(), 42);
    EXPECT_STREQ(copy->getText(), L"caption");
    EXPECT_EQ(copy->getRelativePosition(), original->getRelativePosition());
    EXPECT_EQ(copy->getAbsolutePosition(), original->getAbsolutePosition());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_TRUE(copy->isTabStop());
    EXPECT_EQ(copy->getTabOrder(), 9);

    io::IAttributes* again = fileSystem->createEmptyAttributes();
    copy->serializeAttributes(again);
    // Attributes are compared by index, so the second writing must match the first in order as
    // well as in value.
    for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
        EXPECT_EQ(again->getAttributeAsStringW(static_cast<s32>(i)),
                  attributes->getAttributeAsStringW(static_cast<s32>(i)))
            << i;
    again->drop();
    attributes->drop();
    fileSystem->drop();
}

TEST_F(ElementTree, MissingAttributesGiveDefaults)
{
    io::IFileSystem* fileSystem = io::createFileSystem();
    io::IAttributes* empty = fileSystem->createEmptyAttributes();
    IGUIElement* child = makeElement(root, 5, {1, 2, 30, 40});
    child->deserializeAttributes(empty);
    // Absent attributes overwrite what the element had: a missing flag reads as false and a
    // missing number as 0. The empty rectangle is then widened to 1 by 1 by the minimum size.
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->getID(), 0);
    EXPECT_EQ(child->getRelativePosition(), core::rect<s32>(0, 0, 1, 1));
    empty->drop();
    fileSystem->drop();
}

TEST(GUIElementNames, PlainElementHasNoTypeName)
{
    IGUIElement* plain = makeElement(nullptr, 0, {0, 0, 1, 1});
    EXPECT_STREQ(plain->getTypeName(), "");
    plain->drop();
    IGUIElement* text = new IGUIElement(EGUIET_STATIC_TEXT, nullptr, nullptr, 0, {});
    EXPECT_STREQ(text->getTypeName(), "staticText");
    text->drop();
}
