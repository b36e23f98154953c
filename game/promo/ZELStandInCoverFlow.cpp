// A plain cover-flow page standing in until the featured and what's-new
// pages exist: it shows the GL view, so that the covers show and take their
// touches, and does nothing else.
#include "ZEL.h"

#include "platform/ui/ViewController.h"

namespace
{

class StandInCoverFlowController final : public toolkit::ViewController
{
public:
    explicit StandInCoverFlowController(toolkit::View* glView) : m_glView(glView) {}

    void viewWillAppear(bool animated) override
    {
        toolkit::ViewController::viewWillAppear(animated);
        if (m_glView != nullptr)
            view()->insertSubview(m_glView->shared_from_this(), 0);
    }

private:
    toolkit::View* m_glView;
};

class StandInCoverFlowPage final : public zel::CoverFlowPage
{
public:
    explicit StandInCoverFlowPage(toolkit::View* glView)
        : m_controller(std::make_shared<StandInCoverFlowController>(glView))
    {
    }

    toolkit::ViewController* controller() override { return m_controller.get(); }
    bool shouldRender() override { return true; }
    void grayScreen() override {}
    void setGame(ZELGame*) override {}
    void killTimer() override {}
    void show() override {}
    void enableBackButton() override {}
    void openGameInformation() override {}

private:
    std::shared_ptr<StandInCoverFlowController> m_controller;
};

} // namespace

std::unique_ptr<zel::CoverFlowPage> zel::makeCoverFlowPage(toolkit::View* glView, int, int)
{
    return std::make_unique<StandInCoverFlowPage>(glView);
}
