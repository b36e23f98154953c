// A plain review page standing in until the review page exists.
#include "ZEL.h"

namespace
{

class StandInReviewPage final : public zel::ReviewPage
{
public:
    ui::ViewController* controller() override { return nullptr; }
    void setGameList(ZELGame* const*, int) override {}
    void removeViews() override {}
};

} // namespace

std::unique_ptr<zel::ReviewPage> zel::makeReviewPage(const ImagePtr&)
{
    return std::make_unique<StandInReviewPage>();
}
