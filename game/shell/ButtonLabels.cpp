/*
 * Writes a snapshot of the shown buttons as text. It walks from the animation player to its widget
 * animators, from each of those to the clip of its current state, and pairs each shown button with
 * each text that clip shows. An animator or button that fails a test is passed over without a log
 * line. An existing file at the path is replaced.
 */
#include "ButtonLabels.h"

#include "ui/Button.h"
#include "ui/CAnimation2D.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include "os.h"

#include <cstdio>

namespace buttonlabels
{

bool write(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
    {
        irr::os::Printer::log(("Cannot write the button labels to " + path).c_str(),
                              irr::ELL_ERROR);
        return false;
    }
    std::fputs("# x0 y0 x1 y1 font text characters red green blue name\n", file);
    for (UIAnimator* animator : UIAnimationPlayer::GetInstance().m_animators)
    {
        const auto* widgetAnimator = dynamic_cast<const UIWidgetAnimator*>(animator);
        if (widgetAnimator == nullptr || widgetAnimator->m_state == UIWidgetAnimator::FadeOut)
            continue;
        const CAnimation2D* clip = widgetAnimator->GetStateAnimation2D(widgetAnimator->m_state);
        if (clip == nullptr)
            continue;
        for (const ui::Widget* widget : widgetAnimator->m_widgets)
        {
            const auto* button = dynamic_cast<const ui::Button*>(widget);
            if (button == nullptr || !button->IsVisible() || button->m_alpha <= 0.0f)
                continue;
            const irr::core::rect<irr::s32> hit = button->GetHitRect();
            if (hit.getWidth() <= 0 || hit.getHeight() <= 0)
                continue;
            // The texts belong to the clip and not to one button, so an animator with three shown
            // buttons and two shown texts gives six lines.
            for (const CAnimation2D::ShownText& shown : clip->ShownTexts())
            {
                const std::size_t characters =
                    Text::getInstance()->getText("STR_Menu_FULL", shown.text).size();
                std::fprintf(file, "%d %d %d %d %d %d %zu %.3f %.3f %.3f %s\n",
                             hit.UpperLeftCorner.X, hit.UpperLeftCorner.Y, hit.LowerRightCorner.X,
                             hit.LowerRightCorner.Y, shown.font, shown.text, characters, shown.red,
                             shown.green, shown.blue, button->m_name.c_str());
            }
        }
    }
    // Buffered text may fail to reach the disk only at this point. The close stands first in the
    // condition, so the file is closed even after a failed flush.
    const bool written = std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

} // namespace buttonlabels
