// Visitors over a widget tree: one interface per widget kind, so a visitor
// handles only the kinds it implements.
#pragma once

namespace ui
{

class Widget;
class Frame;
class Button;
class StaticText;
class Panel;
class DynamicText;
class VScroll;
class VScrollPanel;
class Slide;
class AdjustableSlide;
class CheckButton;
class WheelChoice;

class WidgetVisitor
{
public:
    virtual ~WidgetVisitor() = default;

    virtual void visit(Widget&) {}
};

// The interface of one kind.
template <class Kind> class KindVisitor : public virtual WidgetVisitor
{
public:
    using WidgetVisitor::visit;
    virtual void visit(Kind& widget) = 0;
};

using FrameVisitor = KindVisitor<Frame>;
using ButtonVisitor = KindVisitor<Button>;
using StaticTextVisitor = KindVisitor<StaticText>;
using PanelVisitor = KindVisitor<Panel>;
using DynamicTextVisitor = KindVisitor<DynamicText>;
using VScrollVisitor = KindVisitor<VScroll>;
using VScrollPanelVisitor = KindVisitor<VScrollPanel>;
using SlideVisitor = KindVisitor<Slide>;
using AdjustableSlideVisitor = KindVisitor<AdjustableSlide>;
using CheckButtonVisitor = KindVisitor<CheckButton>;
using WheelChoiceVisitor = KindVisitor<WheelChoice>;

// A widget's accept: offered to the visitor of its kind when the visitor
// has that interface, then its children in name order.
template <class Kind> void offerThenWalk(Kind& widget, WidgetVisitor& visitor)
{
    if (auto* kindVisitor = dynamic_cast<KindVisitor<Kind>*>(&visitor))
        kindVisitor->visit(widget);
    widget.Widget::accept(visitor);
}

} // namespace ui
