// A plain catalogue page standing in until the catalogue exists.
#include "ZEL.h"

#include "platform/ui/ViewController.h"

namespace
{

class StandInCatalogPage final : public zel::CatalogPage
{
public:
    toolkit::ViewController* controller() override { return m_controller.get(); }
    void setGameList() override {}
    void unhighlightIcons() override {}
    void removeViews() override {}

private:
    std::shared_ptr<toolkit::ViewController> m_controller =
        std::make_shared<toolkit::ViewController>();
};

} // namespace

std::unique_ptr<zel::CatalogPage> zel::makeCatalogPage(const ImagePtr&)
{
    return std::make_unique<StandInCatalogPage>();
}
