// A plain review page standing in until the review page exists.
#include "ZEL.h"

#include "platform/ui/ViewController.h"

namespace
{

// Marks the ZEL instance with view id 3 at each appearance, where the catalogue page uses 2;
// without an instance only the base class acts.
class StandInController final : public toolkit::ViewController
{
public:
    void viewWillAppear(bool animated) override
    {
        toolkit::ViewController::viewWillAppear(animated);
        if (ZEL::s_zelInstance != nullptr)
            ZEL::s_zelInstance->m_viewId = 3;
    }
};

class StandInReviewPage final : public zel::ReviewPage
{
public:
    toolkit::ViewController* controller() override { return m_controller.get(); }
    // The list is ignored, so no pointer to a game is kept here.
    void setGameList(ZELGame* const*, int) override {}
    void removeViews() override {}

private:
    std::shared_ptr<toolkit::ViewController> m_controller = std::make_shared<StandInController>();
};

} // namespace

// The image argument is not used.
std::unique_ptr<zel::ReviewPage> zel::makeReviewPage(const ImagePtr&)
{
    return std::make_unique<StandInReviewPage>();
}
