#include "res/artwork.h"

#include "res/painting.h"

#include <algorithm>
#include <memory>

#include <wx/artprov.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

namespace res {

namespace {

// An envelope with three bars of a chart before it: mail and its statistics.
void DrawEnvelopeChart(wxGraphicsContext& gc, double x, double y, double w, double h)
{
    gc.SetPen(wxPen(kDeepBlue, std::max(1.0, w / 24)));
    gc.SetBrush(wxBrush(kPaper));
    gc.DrawRoundedRectangle(x, y + h * 0.18, w * 0.86, h * 0.58, w * 0.05);
    wxGraphicsPath flap = gc.CreatePath();
    flap.MoveToPoint(x, y + h * 0.18);
    flap.AddLineToPoint(x + w * 0.43, y + h * 0.50);
    flap.AddLineToPoint(x + w * 0.86, y + h * 0.18);
    gc.StrokePath(flap);

    const wxColour bars[] = {wxColour(230, 126, 34), wxColour(46, 160, 90), kSkyBlue};
    const double heights[] = {0.30, 0.48, 0.66};
    const double barWidth = w * 0.12;
    gc.SetPen(wxPen(kDeepBlue, 1));
    for (int i = 0; i < 3; ++i) {
        gc.SetBrush(wxBrush(bars[i]));
        const double bh = h * heights[i];
        gc.DrawRectangle(x + w * 0.50 + i * (barWidth + w * 0.03), y + h * 0.98 - bh, barWidth, bh);
    }
}

} // namespace

wxBitmap AboutBanner(const wxSize& size)
{
    return Paint(size, [](wxGraphicsContext& gc, const wxSize& s) {
        gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, s.x, 0, kDeepBlue, kSkyBlue));
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.DrawRectangle(0, 0, s.x, s.y);
        const double h = s.y * 0.8;
        DrawEnvelopeChart(gc, s.y * 0.25, s.y * 0.1, h, h);
        wxFont font(wxFontInfo(std::max(8, s.y * 2 / 5)).Bold().Family(wxFONTFAMILY_SWISS));
        gc.SetFont(font, *wxWHITE);
        double tw = 0, th = 0;
        gc.GetTextExtent("Pelmarine", &tw, &th);
        gc.DrawText("Pelmarine", s.y * 0.45 + h, (s.y - th) / 2);
    });
}

wxBitmap ProductPicture(const wxSize& size)
{
    return Paint(size, [](wxGraphicsContext& gc, const wxSize& s) {
        const double side = std::min(s.x, s.y) * 0.9;
        DrawEnvelopeChart(gc, (s.x - side) / 2, (s.y - side) / 2, side, side);
    });
}

wxBitmap QuestionIcon(const wxSize& size)
{
    const int side = std::min(size.x, size.y) >= 32 ? 32 : 16;
    return wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX, wxSize(side, side));
}

} // namespace res
