// A plain catalogue page standing in until the catalogue exists.
#include "ZEL.h"

namespace
{

class StandInCatalogPage final : public zel::CatalogPage
{
public:
    ui::ViewController* controller() override { return nullptr; }
    void setGameList() override {}
    void unhighlightIcons() override {}
    void removeViews() override {}
    void stopLoadingAnimation() override {}
};

} // namespace

std::unique_ptr<zel::CatalogPage> zel::makeCatalogPage(const ImagePtr&)
{
    return std::make_unique<StandInCatalogPage>();
}
