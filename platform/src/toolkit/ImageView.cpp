/*
 * Draws one image stretched to its bounds and takes no touches; built from an image it adopts that
 * image's size, or an empty frame for null.
 */
#include "platform/toolkit/ImageView.h"

#include "platform/toolkit/DrawContext.h"

namespace toolkit
{

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image)
    : ImageView(image ? Rect{0, 0, image->size().width, image->size().height} : Rect{})
{
    image_ = std::move(image);
}

void ImageView::draw(DrawContext& context)
{
    if (image_)
        context.drawImage(*image_, bounds());
}

} // namespace toolkit
