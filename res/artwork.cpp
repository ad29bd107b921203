/*
 * Draws the program's pictures with a wxGraphicsContext at the size their control asks for,
 * through Paint and PaintIcon, which hand each drawing a transparent image. Private helpers build
 * shapes from fractions of a given box or, for icons, on a 16 x 16 grid that PaintIcon scales. The
 * exported functions combine these shapes with fonts and positions for each picture. Helpers set
 * the pen and brush they draw with, apart from DrawPolygon and the calendar's day cells, which use
 * what was set before. Three pictures come from the desktop theme, and two of them fall back to
 * ProductPicture.
 */
#include "res/artwork.h"

#include "res/painting.h"

#include <algorithm>
#include <initializer_list>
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
    // The envelope fills the left 86% of the box; the pen grows with it, so w = 48 gives 2, but it
    // never drops below 1.
    gc.SetPen(wxPen(kDeepBlue, std::max(1.0, w / 24)));
    gc.SetBrush(wxBrush(kPaper));
    gc.DrawRoundedRectangle(x, y + h * 0.18, w * 0.86, h * 0.58, w * 0.05);
    wxGraphicsPath flap = gc.CreatePath();
    flap.MoveToPoint(x, y + h * 0.18);
    flap.AddLineToPoint(x + w * 0.43, y + h * 0.50);
    flap.AddLineToPoint(x + w * 0.86, y + h * 0.18);
    gc.StrokePath(flap);

    // Bars start at half the width, 0.12w wide with 0.03w gaps, so they span 0.50w to 0.92w over
    // the envelope's right edge, with their bottoms at 0.98h.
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

// A closed outline through the points, filled with the current brush.
void DrawPolygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
    // Needs at least one point, as the first is dereferenced; the pen and brush are the caller's.
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(*points.begin());
    for (const wxPoint2DDouble& point : points)
        path.AddLineToPoint(point);
    path.CloseSubpath();
    gc.DrawPath(path);
}

// A yellow folder filling a 16 x 16 cell, its tab at the top left.
void DrawFolder(wxGraphicsContext& gc)
{
    // The .5 coordinates centre 1-unit lines on pixels at 16 x 16; the body is drawn after the tab
    // so it covers the tab's lower edge.
    gc.SetPen(wxPen(wxColour(176, 128, 32), 1));
    gc.SetBrush(wxBrush(wxColour(232, 184, 72)));
    DrawPolygon(gc, {{1.5, 4.5}, {1.5, 2.5}, {6.5, 2.5}, {7.5, 4.5}});
    gc.SetBrush(wxBrush(wxColour(248, 208, 104)));
    gc.DrawRectangle(1.5, 4.5, 13, 9);
}

// A sheet with a coloured band at its top: a calendar page, a card, a clipboard.
void DrawSheet(wxGraphicsContext& gc, const wxColour& band)
{
    gc.SetPen(wxPen(wxColour(96, 96, 96), 1));
    gc.SetBrush(wxBrush(*wxWHITE));
    gc.DrawRectangle(2.5, 1.5, 11, 13);
    // Without a pen, the band (3 to 13) stays inside the grey outline's stroke; this transparent
    // pen is still set when the caller goes on.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(band));
    gc.DrawRectangle(3, 2, 10, 3);
}

void DrawTick(wxGraphicsContext& gc, const wxColour& colour, double x, double y, double size)
{
    // The width scales with size but not below 1.5, so sizes 6 and 7 both give 1.5.
    gc.SetPen(wxPen(colour, std::max(1.5, size / 5)));
    wxGraphicsPath tick = gc.CreatePath();
    tick.MoveToPoint(x, y + size * 0.55);
    tick.AddLineToPoint(x + size * 0.38, y + size * 0.9);
    tick.AddLineToPoint(x + size, y + size * 0.1);
    gc.StrokePath(tick);
}

void DrawCheckBoxes(wxGraphicsContext& gc, bool ticked)
{
    gc.SetPen(wxPen(wxColour(80, 80, 80), 1));
    gc.SetBrush(wxBrush(*wxWHITE));
    // The second box, 5 units right and down, is drawn after the first box and its tick, so it
    // covers their lower-right part.
    for (double offset : {0.0, 5.0}) {
        gc.DrawRectangle(1.5 + offset, 1.5 + offset, 8, 8);
        if (ticked)
            DrawTick(gc, wxColour(32, 128, 48), 2.5 + offset, 2.5 + offset, 6);
    }
}

void DrawRoundSign(wxGraphicsContext& gc, const wxColour& colour, bool plus)
{
    gc.SetPen(wxPen(colour.ChangeLightness(70), 1));
    gc.SetBrush(wxBrush(colour));
    gc.DrawEllipse(1.5, 1.5, 13, 13);
    gc.SetPen(wxPen(*wxWHITE, 2));
    // Both bars cross the centre at 8 and stop 3 units inside the 1.5 to 14.5 circle.
    gc.StrokeLine(4.5, 8, 11.5, 8);
    if (plus)
        gc.StrokeLine(8, 4.5, 8, 11.5);
}

void DrawFolderImage(wxGraphicsContext& gc, int index)
{
    // Unlisted indexes, 10 included, give the plain folder.
    switch (index) {
    case 1: // appointments: a calendar page
        DrawSheet(gc, wxColour(200, 56, 48));
        // DrawSheet left a transparent pen, so the 3 x 3 day cells have no outline.
        gc.SetBrush(wxBrush(wxColour(96, 96, 96)));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                gc.DrawRectangle(4 + column * 3, 6.5 + row * 2.5, 2, 1.5);
        break;
    case 3: // the list's rows: a folder with a letter before it
        DrawFolder(gc);
        // DrawEnvelope sets its own pen; drawn last, the letter covers the folder's lower right.
        DrawEnvelope(gc, 6.5, 8.5, 8, 6);
        break;
    case 4: // journal: a bound book
        gc.SetPen(wxPen(wxColour(40, 60, 120), 1));
        gc.SetBrush(wxBrush(wxColour(72, 104, 184)));
        gc.DrawRectangle(3.5, 1.5, 10, 13);
        gc.SetBrush(wxBrush(kPaper));
        gc.DrawRectangle(5.5, 3.5, 6, 3);
        gc.StrokeLine(5.5, 1.5, 5.5, 14.5);
        break;
    case 5: // sticky notes: a yellow note with a turned corner
        gc.SetPen(wxPen(wxColour(176, 150, 40), 1));
        gc.SetBrush(wxBrush(wxColour(255, 236, 120)));
        DrawPolygon(gc, {{1.5, 1.5}, {14.5, 1.5}, {14.5, 10.5}, {10.5, 14.5}, {1.5, 14.5}});
        gc.StrokeLine(10.5, 14.5, 10.5, 10.5);
        gc.StrokeLine(10.5, 10.5, 14.5, 10.5);
        break;
    case 8: // tasks: a clipboard with a tick
        DrawSheet(gc, wxColour(120, 120, 120));
        DrawTick(gc, wxColour(32, 128, 48), 4.5, 6, 7);
        break;
    case 11: // contacts: a card with a person
        DrawSheet(gc, wxColour(72, 140, 72));
        // The shoulders run to 16, past the sheet's bottom at 14.5.
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(kDeepBlue));
        gc.DrawEllipse(6, 5.5, 4, 4);
        gc.DrawEllipse(4.5, 10, 7, 6);
        break;
    default: // mail and every other folder
        DrawFolder(gc);
        break;
    }
}

// The blue ground of a banner, darker on the left.
void FillBanner(wxGraphicsContext& gc, const wxSize& s)
{
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, s.x, 0, kDeepBlue, kSkyBlue));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(0, 0, s.x, s.y);
}

// Two sheets, one over the other: a duplicate.
void DrawTwinSheets(wxGraphicsContext& gc, double x, double y, double w, double h)
{
    gc.SetPen(wxPen(kDeepBlue, std::max(1.0, w / 24)));
    for (int i = 0; i < 2; ++i) {
        // The second sheet, offset 0.28w and 0.22h, covers part of the first; the pair spans 0.90w
        // by 0.96h, with text lines at 1/4.5, 2/4.5 and 3/4.5 of each sheet's height.
        const double dx = x + i * w * 0.28;
        const double dy = y + i * h * 0.22;
        gc.SetBrush(wxBrush(kPaper));
        gc.DrawRoundedRectangle(dx, dy, w * 0.62, h * 0.74, w * 0.05);
        for (int line = 1; line <= 3; ++line) {
            const double ly = dy + h * 0.74 * line / 4.5;
            gc.StrokeLine(dx + w * 0.1, ly, dx + w * 0.52, ly);
        }
    }
}

void DrawBanner(wxGraphicsContext& gc, const wxSize& s)
{
    FillBanner(gc, s);
    // The square picture, 0.8 of the height, runs from 0.25 to 1.05 height; the name starts at
    // 1.25 height.
    const double h = s.y * 0.8;
    DrawEnvelopeChart(gc, s.y * 0.25, s.y * 0.1, h, h);
    // Integer maths: a 64-pixel banner gets 64 * 2 / 5 = 25 points, never fewer than 8.
    wxFont font(wxFontInfo(std::max(8, s.y * 2 / 5)).Bold().Family(wxFONTFAMILY_SWISS));
    gc.SetFont(font, *wxWHITE);
    double tw = 0, th = 0;
    gc.GetTextExtent("Pelmarine", &tw, &th);
    gc.DrawText("Pelmarine", s.y * 0.45 + h, (s.y - th) / 2);
}

} // namespace

wxBitmap ReportBanner(const wxSize& size)
{
    // Same picture as AboutBanner.
    return Paint(size, DrawBanner);
}

wxBitmap AppIcon(const wxSize& size)
{
    return ProductPicture(size);
}

wxBitmap SelectAllIcon(const wxSize& size)
{
    return PaintIcon(size, [](wxGraphicsContext& gc) { DrawCheckBoxes(gc, true); });
}

wxBitmap UnselectAllIcon(const wxSize& size)
{
    return PaintIcon(size, [](wxGraphicsContext& gc) { DrawCheckBoxes(gc, false); });
}

wxBitmap AddRangeIcon(const wxSize& size)
{
    return PaintIcon(size, [](wxGraphicsContext& gc) { DrawRoundSign(gc, wxColour(46, 150, 70), true); });
}

wxBitmap RemoveRangeIcon(const wxSize& size)
{
    return PaintIcon(size, [](wxGraphicsContext& gc) { DrawRoundSign(gc, wxColour(200, 60, 50), false); });
}

wxBitmap FolderImage(int index)
{
    // Always 16 x 16; the index is captured by value.
    return PaintIcon(wxSize(16, 16), [index](wxGraphicsContext& gc) { DrawFolderImage(gc, index); });
}

wxBitmap AboutBanner(const wxSize& size)
{
    return Paint(size, DrawBanner);
}

wxBitmap ProductPicture(const wxSize& size)
{
    return Paint(size, [](wxGraphicsContext& gc, const wxSize& s) {
        // 90% of the smaller side, centred: 40 x 30 gives a 27-unit square at (6.5, 1.5).
        const double side = std::min(s.x, s.y) * 0.9;
        DrawEnvelopeChart(gc, (s.x - side) / 2, (s.y - side) / 2, side, side);
    });
}

wxBitmap QuestionIcon(const wxSize& size)
{
    // The theme is asked for 16 or 32 only: 42 x 40 gets 32, and 24 x 24 gets 16.
    const int side = std::min(size.x, size.y) >= 32 ? 32 : 16;
    return wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX, wxSize(side, side));
}

namespace {

// The desktop theme's picture, or the product's own where the theme has none.
wxBitmap ThemeOrProduct(const wxArtID& id, const wxSize& size)
{
    const wxBitmap themed = wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size);
    // The fallback is used when the provider returns an invalid bitmap.
    return themed.IsOk() ? themed : ProductPicture(size);
}

} // namespace

wxBitmap SaveReportIcon(const wxSize& size)
{
    return ThemeOrProduct(wxART_FILE_SAVE, size);
}

wxBitmap ExtraToolIcon(const wxSize& size)
{
    return ThemeOrProduct(wxART_REPORT_VIEW, size);
}

wxBitmap TaskListBanner(const wxSize& size)
{
    return Paint(size, [](wxGraphicsContext& gc, const wxSize& s) {
        FillBanner(gc, s);
        // The sheets end near 0.88 height across; the text begins at 0.4 height plus the side,
        // which is 1.16 height.
        const double side = s.y * 0.76;
        DrawTwinSheets(gc, s.y * 0.2, s.y * 0.12, side, side);
        const double left = s.y * 0.4 + side;
        wxFont heading(wxFontInfo(std::max(8, s.y * 3 / 10)).Bold().Family(wxFONTFAMILY_SWISS));
        gc.SetFont(heading, *wxWHITE);
        double tw = 0, th = 0;
        gc.GetTextExtent("Dovrelle", &tw, &th);
        gc.DrawText("Dovrelle", left, s.y * 0.12);
        const wxString line = "Click Add button to start the new task creation wizard for searching and managing "
                              "duplicate items.";
        // The line shrinks until it fits beside the picture.
        for (int points = std::max(6, s.y / 7); points >= 5; --points) {
            gc.SetFont(wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS)), *wxWHITE);
            double lw = 0, lh = 0;
            gc.GetTextExtent(line, &lw, &lh);
            if (left + lw <= s.x - 4 || points == 5) {
                gc.DrawText(line, left, s.y * 0.16 + th + (s.y * 0.72 - th - lh) / 2);
                break;
            }
        }
    });
}

wxBitmap MakerLogo(const wxSize& size)
{
    return Paint(size, [](wxGraphicsContext& gc, const wxSize& s) {
        gc.SetPen(wxPen(kDeepBlue, 1));
        gc.SetBrush(wxBrush(kPaper));
        // The 0.5 inset and the size less one keep the 1-pixel outline inside the bitmap.
        gc.DrawRoundedRectangle(0.5, 0.5, s.x - 1.0, s.y - 1.0, s.y * 0.2);
        const double side = s.y * 0.8;
        DrawEnvelopeChart(gc, s.y * 0.1, s.y * 0.1, side, side);
        gc.SetFont(wxFont(wxFontInfo(std::max(6, s.y / 3)).Bold().Family(wxFONTFAMILY_SWISS)), kDeepBlue);
        double tw = 0, th = 0;
        gc.GetTextExtent("Pelmarine", &tw, &th);
        // The name starts 0.1 height after the 0.8-height picture.
        gc.DrawText("Pelmarine", side + s.y * 0.2, (s.y - th) / 2);
    });
}

wxBitmap TaskListIcon(const wxSize& size)
{
    return Paint(size, [](wxGraphicsContext& gc, const wxSize& s) {
        // Twin sheets in 94% of the smaller side, centred.
        const double side = std::min(s.x, s.y) * 0.94;
        DrawTwinSheets(gc, (s.x - side) / 2, (s.y - side) / 2, side, side);
    });
}

} // namespace res
