// What the program's drawn pictures share: their colours and the way a picture is painted
// into a transparent bitmap.
#pragma once

#include <algorithm>
#include <memory>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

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

// A closed letter: its body and the flap's two edges.
inline void DrawEnvelope(wxGraphicsContext& gc, double x, double y, double w, double h,
                         const wxColour& fill = kPaper, double penWidth = 1)
{
    gc.SetPen(wxPen(kDeepBlue, penWidth));
    gc.SetBrush(wxBrush(fill));
    gc.DrawRectangle(x, y, w, h);
    wxGraphicsPath flap = gc.CreatePath();
    flap.MoveToPoint(x, y);
    flap.AddLineToPoint(x + w / 2, y + h * 0.6);
    flap.AddLineToPoint(x + w, y);
    gc.StrokePath(flap);
}

// An icon drawn on a 16 x 16 grid and scaled to the size asked for.
template <class Draw>
wxBitmap PaintIcon(const wxSize& size, Draw draw)
{
    return Paint(size, [&draw](wxGraphicsContext& gc, const wxSize& s) {
        gc.Scale(s.x / 16.0, s.y / 16.0);
        draw(gc);
    });
}

} // namespace res
