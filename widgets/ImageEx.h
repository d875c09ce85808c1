// One PNG picture over what the parent painted under it.
#pragma once
#include "framework/WinHeaders.h"
#include "widgets/Component.h"
#include "widgets/Pictures.h"
#include <string>

class ImageEx : public Component {
public:
    // Replaces the picture; the widget moves to (x, y) at the picture's
    // size and shows. A failed load leaves no picture.
    bool SetImage(const std::u16string& path, int x, int y);
    bool HasImage() const { return m_picture != nullptr; }
    const PictureRect& ImageRect() const { return m_rect; }

protected:
    void OnDraw(CDC* working, gfx::Graphics* graphics) override;
    void OnDrawBackground(CDC*, gfx::Graphics*) override {}

private:
    PictureHolder m_picture;
    PictureRect m_rect;
};

// ImageEx::SetImage with the Resources folder's file name.
bool SetupImage(ImageEx* image, const std::u16string& name, int x, int y);
