// A plain catalogue page standing in until the catalogue exists.
#include "ZEL.h"

#include "platform/ui/ViewController.h"

namespace
{

// Sets m_viewId of the ZEL instance to 2 each time the page is about to appear, if there is an
// instance.
class StandInController final : public toolkit::ViewController
{
public:
    void viewWillAppear(bool animated) override
    {
        toolkit::ViewController::viewWillAppear(animated);
        if (ZEL::s_zelInstance != nullptr)
            ZEL::s_zelInstance->m_viewId = 2;
    }
};

class StandInCatalogPage final : public zel::CatalogPage
{
public:
    // The page holds the shared pointer, so a caller of this raw one must keep the page alive.
    toolkit::ViewController* controller() override { return m_controller.get(); }
    void setGameList() override {}
    void unhighlightIcons() override {}
    void removeViews() override {}

private:
    std::shared_ptr<toolkit::ViewController> m_controller = std::make_shared<StandInController>();
};

} // namespace

// The image argument is not used.
std::unique_ptr<zel::CatalogPage> zel::makeCatalogPage(const ImagePtr&)
{
    return std::make_unique<StandInCatalogPage>();
}
