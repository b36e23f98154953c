// A plain cover-flow page standing in until the featured and what's-new
// pages exist: it lets the covers show and does nothing else.
#include "ZEL.h"

namespace
{

class StandInCoverFlowPage final : public zel::CoverFlowPage
{
public:
    ui::ViewController* controller() override { return nullptr; }
    bool shouldRender() override { return true; }
    void grayScreen() override {}
    void setGame(ZELGame*) override {}
    void killTimer() override {}
    void show() override {}
    void enableBackButton() override {}
    void openGameInformation() override {}
};

} // namespace

std::unique_ptr<zel::CoverFlowPage> zel::makeCoverFlowPage(ui::View*, int, int)
{
    return std::make_unique<StandInCoverFlowPage>();
}
