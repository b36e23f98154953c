// A modal alert: a title, a message and one button, over a dimmed screen.
// While it shows, touches reach only its button; the button dismisses it and
// runs the dismissal callback with the button's index (0). The observer
// hook lets the program record the alert elsewhere (the platform knows no
// game).
#pragma once

#include "platform/toolkit/View.h"

#include <functional>
#include <memory>
#include <string>

namespace toolkit
{

class Alert;
using AlertPtr = std::shared_ptr<Alert>;

class Alert : public View
{
public:
    Alert(std::string title, std::string message, std::string buttonTitle);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& buttonTitle() const { return buttonTitle_; }

    using Dismissal = std::function<void(Alert& alert, int buttonIndex)>;
    void setDismissal(Dismissal dismissal) { dismissal_ = std::move(dismissal); }

    // Onto the key window, over everything; the window holds it until it is
    // dismissed. Without a key window it is only recorded with the observer.
    void show();
    void dismiss(int buttonIndex = 0);
    bool visible() const { return visible_; }
    // The button's rectangle in the alert's points.
    Rect buttonFrame() const;

    // Told of every alert shown and dismissed (null: nobody).
    struct Observer
    {
        std::function<void(const Alert&)> shown;
        std::function<void(const Alert&)> dismissed;
    };
    static void setObserver(Observer observer);

    View* hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void draw(DrawContext& context) override;
    void layoutSubviews() override;

private:
    Rect boxFrame() const;

    std::string title_;
    std::string message_;
    std::string buttonTitle_;
    Dismissal dismissal_;
    bool visible_ = false;
    bool pressed_ = false;
};

} // namespace toolkit
