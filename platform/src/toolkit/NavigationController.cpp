/*
 * Keeps a stack of pages, shows the top one under a title bar and slides between pages on push and
 * pop. A push or pop first finishes any running slide, then changes the stack, sends the "will"
 * calls and either swaps the views at once or starts an animation that ends in finishTransition,
 * which sends the "did" calls. During a slide animation_ is non-zero and leaving_ keeps the
 * outgoing page alive. Pages point back through parent_, which is cleared when they leave or the
 * controller is destroyed.
 */
#include "platform/toolkit/NavigationController.h"

#include "platform/toolkit/Button.h"
#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RunLoop.h"

#include <algorithm>

namespace toolkit
{

namespace
{

// The bar over the pages: the top page's title, and a back button to the
// page below when there is one.
class NavigationBar : public View
{
public:
    // The owner is held by plain reference, so the controller must outlive any use of the bar.
    explicit NavigationBar(NavigationController& owner)
        : View({0, 0, 320, NavigationController::BarHeight}), owner_(owner),
          title_(std::make_shared<Label>(Rect{70, 0, 180, NavigationController::BarHeight})),
          back_(std::make_shared<Button>(Rect{5, 7, 60, 30}))
    {
        setBackgroundColor(Color::rgb8(109, 132, 162));
        title_->setBackgroundColor(Color::clear());
        title_->setTextColor(Color::white());
        title_->setFont(Font::boldSystem(20));
        title_->setTextAlignment(TextAlignment::Center);
        title_->setAdjustsFontSizeToFitWidth(true);
        title_->setMinimumFontSize(12);
        back_->setBackgroundColor(Color::rgb8(80, 100, 130));
        back_->titleLabel().setFont(Font::boldSystem(12));
        back_->setAction([this](Button&) { owner_.popViewController(true); });
        addSubview(title_);
        addSubview(back_);
    }

    void layoutSubviews() override
    {
        const auto& stack = owner_.viewControllers();
        title_->setText(stack.empty() ? std::string() : stack.back()->title());
        back_->setHidden(stack.size() < 2);
        // The size is unsigned, so the index below would wrap round with fewer than two pages.
        // With pages A, B and C the button reads B's title.
        if (stack.size() >= 2)
        {
            const std::string& previous = stack[stack.size() - 2]->title();
            back_->setTitle(previous.empty() ? "Back" : previous);
        }
    }

    // Asks for a new layout at each draw, so a page that changes its title while showing is picked
    // up without telling the bar.
    void draw(DrawContext&) override { setNeedsLayout(); }

private:
    NavigationController& owner_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Button> back_;
};

} // namespace

NavigationController::NavigationController() = default;

NavigationController::NavigationController(const ViewControllerPtr& root)
{
    if (root)
    {
        root->parent_ = this;
        stack_.push_back(root);
    }
}

NavigationController::~NavigationController()
{
    // The animation's callbacks hold plain pointers to this controller and its pages, so it must
    // stop before they go.
    if (animation_)
        RunLoop::main().cancelAnimation(animation_);
    // Others may still own a page, which must not keep a pointer to a destroyed controller. A
    // popped page in mid-slide is no longer in stack_, hence the separate step for leaving_.
    for (const auto& page : stack_)
        page->parent_ = nullptr;
    if (leaving_)
        leaving_->parent_ = nullptr;
}

ViewPtr NavigationController::loadView()
{
    auto container = std::make_shared<View>(Rect{0, 0, 320, 480});
    bar_ = std::make_shared<NavigationBar>(*this);
    bar_->setHidden(barHidden_);
    container->addSubview(bar_);
    return container;
}

Rect NavigationController::contentFrame() const
{
    // view() is not const, hence the cast; it is asked only once the view is loaded.
    const Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds()
                                  : Rect{0, 0, 320, 480};
    const float top = barHidden_ ? 0 : BarHeight;
    return {0, top, b.width, std::max(0.0f, b.height - top)};
}

ViewController* NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back().get();
}

bool NavigationController::onScreen() const
{
    return appeared_;
}

void NavigationController::showPage(ViewController& page, float offsetX)
{
    const ViewPtr& container = view();
    const ViewPtr& pageView = page.view();
    Rect frame = contentFrame();
    frame.x = offsetX;
    pageView->setFrame(frame);
    // Index 0 puts the page beneath the bar. A page already in the container keeps its place in
    // the order.
    if (pageView->superview() != container.get())
        container->insertSubview(pageView, 0);
}

void NavigationController::finishTransition()
{
    if (!animation_)
        return;
    // Ends the slide, at its end or at once: the final places and the "did"
    // calls. The run loop has dropped an animation that ended by itself.
    RunLoop::main().cancelAnimation(animation_);
    // Cleared before the page calls below, so that one of them may push or pop and find no slide
    // under way.
    animation_ = 0;
    ViewControllerPtr leaving = std::move(leaving_);
    if (leaving && leaving->isViewLoaded())
        leaving->view()->removeFromSuperview();
    if (ViewController* top = topViewController())
        showPage(*top, 0);
    const bool visible = onScreen();
    if (leaving && visible)
        leaving->viewDidDisappear(true);
    // After a push the leaving page is still in the stack and keeps its parent; after a pop it is
    // gone from it and loses the parent, but only once its "did" call is made.
    if (leaving && std::find(stack_.begin(), stack_.end(), leaving) == stack_.end())
        leaving->parent_ = nullptr;
    // Looked up afresh, since viewDidDisappear may have changed the stack.
    if (ViewController* top = topViewController(); top && visible)
        top->viewDidAppear(true);
}

void NavigationController::pushViewController(const ViewControllerPtr& page, bool animated)
{
    if (!page || std::find(stack_.begin(), stack_.end(), page) != stack_.end())
        return;
    // Comes before previous is read, because the page calls it makes may change the stack.
    finishTransition();
    ViewControllerPtr previous = stack_.empty() ? nullptr : stack_.back();
    page->parent_ = this;
    stack_.push_back(page);
    // Without a view only the stack changes; viewWillAppear shows whichever page is on top later.
    if (!isViewLoaded())
        return;
    if (bar_)
        bar_->setNeedsLayout();
    const bool visible = onScreen();
    if (visible && previous)
        previous->viewWillDisappear(animated);
    if (visible)
        page->viewWillAppear(animated);
    // A slide needs a page to slide from and a controller on screen; otherwise the views are
    // swapped at once.
    if (!animated || !visible || !previous)
    {
        if (previous && previous->isViewLoaded())
            previous->view()->removeFromSuperview();
        showPage(*page, 0);
        if (visible && previous)
            previous->viewDidDisappear(false);
        if (visible)
            page->viewDidAppear(false);
        return;
    }
    leaving_ = previous;
    const float width = contentFrame().width;
    showPage(*page, width);
    ViewController* arriving = page.get();
    // With width 320, at t = 0.25 the new page is at 320 * 0.75 = 240 and the old one at -80, edge
    // to edge. Plain pointers do here because stack_ and leaving_ own both pages, and a push or
    // pop ends the slide before changing either.
    animation_ = RunLoop::main().animate(
        SlideSeconds,
        [arriving, previous = previous.get(), width](float t)
        {
            Rect in = arriving->view()->frame();
            in.x = width * (1 - t);
            arriving->view()->setFrame(in);
            Rect out = previous->view()->frame();
            out.x = -width * t;
            previous->view()->setFrame(out);
        },
        [this] { finishTransition(); });
}

ViewControllerPtr NavigationController::popViewController(bool animated)
{
    // The root page stays: popping it returns null.
    if (stack_.size() <= 1)
        return nullptr;
    finishTransition();
    ViewControllerPtr top = stack_.back();
    stack_.pop_back();
    ViewController& below = *stack_.back();
    if (!isViewLoaded())
    {
        top->parent_ = nullptr;
        return top;
    }
    if (bar_)
        bar_->setNeedsLayout();
    const bool visible = onScreen();
    if (visible)
    {
        top->viewWillDisappear(animated);
        below.viewWillAppear(animated);
    }
    if (!animated || !visible)
    {
        if (top->isViewLoaded())
            top->view()->removeFromSuperview();
        showPage(below, 0);
        if (visible)
        {
            top->viewDidDisappear(false);
            below.viewDidAppear(false);
        }
        // Cleared after the "did" call, so the page can still reach its parent there. In the
        // animated case finishTransition does this, and the returned page keeps its parent until
        // the slide ends.
        top->parent_ = nullptr;
        return top;
    }
    leaving_ = top;
    const float width = contentFrame().width;
    // The page below starts one full width to the left and moves right together with the leaving
    // one.
    showPage(below, -width);
    // The leaving page slides out over the one below.
    view()->bringSubviewToFront(*top->view());
    // Raised after the leaving page, which would otherwise cover the bar.
    if (bar_)
        view()->bringSubviewToFront(*bar_);
    ViewController* leaving = top.get();
    ViewController* arriving = &below;
    animation_ = RunLoop::main().animate(
        SlideSeconds,
        [leaving, arriving, width](float t)
        {
            Rect out = leaving->view()->frame();
            out.x = width * t;
            leaving->view()->setFrame(out);
            Rect in = arriving->view()->frame();
            in.x = -width * (1 - t);
            arriving->view()->setFrame(in);
        },
        [this] { finishTransition(); });
    return top;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated)
{
    std::vector<ViewControllerPtr> popped;
    if (stack_.size() <= 1)
        return popped;
    // A running slide may be using one of the pages about to be removed, so it ends before the
    // erasing starts.
    finishTransition();
    // The pages between the top and the root leave without being shown.
    while (stack_.size() > 2)
    {
        ViewControllerPtr middle = stack_[stack_.size() - 2];
        stack_.erase(stack_.end() - 2);
        middle->parent_ = nullptr;
        popped.push_back(middle);
    }
    // Two pages are left, so this one pop lands on the root. From A, B, C, D the loop collects C
    // and B, and putting D in front gives D, C, B: top first.
    ViewControllerPtr top = popViewController(animated);
    popped.insert(popped.begin(), top);
    return popped;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    if (!isViewLoaded())
        return;
    bar_->setHidden(hidden);
    // During a slide the page is left alone; finishTransition places it by the new bar setting at
    // the end.
    if (ViewController* top = topViewController(); top && !transitioning())
        showPage(*top, 0);
}

void NavigationController::viewWillAppear(bool animated)
{
    if (!isViewLoaded())
        view();
    // Pages pushed before the view was loaded get their place in the container here.
    if (ViewController* top = topViewController())
        showPage(*top, 0);
    // Set before the page is told, so a push made from its viewWillAppear counts as on screen.
    appeared_ = true;
    if (ViewController* top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    appeared_ = false;
    if (ViewController* top = topViewController())
        top->viewDidDisappear(animated);
}

} // namespace toolkit
