// What the program's drawn pictures share: their colours and the way a picture is painted
// into a transparent bitmap.
#pragma once

#include <algorithm>
#include <memory>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace res {

inline const wxColour kDeepBlue(31, 78, 140);
inline const wxColour kSkyBlue(86, 140, 206);
inline const wxColour kPaper(250, 250, 247);

// A transparent bitmap of the given size, drawn on by a graphics context.
template <class Draw>
wxBitmap Paint(const wxSize& size, Draw draw)
{
    const wxSize s(std::max(size.x, 1), std::max(size.y, 1));
    wxImage image(s);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), s.x * s.y, 0);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
            draw(*gc, s);
    } // the context writes back into the image when it goes
    return wxBitmap(image);
}

} // namespace res
