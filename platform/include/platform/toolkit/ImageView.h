// A view that shows an image stretched to its bounds. Made from an image, it
// takes the image's size at (0, 0). User interaction starts off, as on the
// phone: an image view lets touches through to what is behind it.
#pragma once

#include "platform/toolkit/Image.h"
#include "platform/toolkit/View.h"

namespace toolkit
{

class ImageView : public View
{
public:
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image) { image_ = std::move(image); }

    void draw(DrawContext& context) override;

private:
    ImagePtr image_;
};

} // namespace toolkit
