/*
 * Draws the task wizard's pictures in code rather than loading them. A banner fills its size with
 * a white-to-pale-blue gradient, puts two letters under a magnifying glass at the right, and
 * writes the page's heading and instruction at the left, shrinking each line until it clears the
 * picture. DrawWizardBanner takes its texts from WizardBannerText by enum value. It is
 * instantiated once per page, so each page has a plain function to hand to its template. The Up
 * and Down icons are one arrow path drawn either way up. The sample grid's strips are three cells
 * drawn with a wxDC onto magenta.
 */
#include "res/wizard_artwork.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>

#include "res/painting.h"

namespace res {

namespace {

// Two letters, one over the other, under a magnifying glass: items searched for their twins.
void DrawTwinLetters(wxGraphicsContext& gc, double x, double y, double side)
{
    // Both envelopes are sized from side, and the second is shifted 0.16 side right and down so it
    // overlaps the first and is drawn over it. For side 40 each is 24.8 x 16.8 and the second is
    // 6.4 further along each axis.
    const double w = side * 0.62;
    const double h = side * 0.42;
    for (int i = 0; i < 2; ++i)
        DrawEnvelope(gc, x + i * side * 0.16, y + side * 0.12 + i * side * 0.16, w, h,
                     i == 0 ? wxColour(226, 234, 246) : kPaper, std::max(1.0, side / 40));
    // The lens sits at 0.70 and 0.56 of side. The handle is stroked first, from 0.7 r to 1.9 r
    // along the diagonal, so the lens drawn afterwards covers the handle's inner end.
    const double r = side * 0.18;
    const double cx = x + side * 0.70;
    const double cy = y + side * 0.56;
    gc.SetPen(wxPen(wxColour(90, 90, 90), std::max(2.0, side / 14)));
    gc.StrokeLine(cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9);
    gc.SetPen(wxPen(kDeepBlue, std::max(1.5, side / 24)));
    // The alpha of 160 lets the letters show through the lens.
    gc.SetBrush(wxBrush(wxColour(200, 225, 250, 160)));
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

wxBitmap DrawBanner(const wxSize& size, const BannerText& text)
{
    return Paint(size, [&text](wxGraphicsContext& gc, const wxSize& s) {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, s.x, 0, *wxWHITE, wxColour(222, 233, 248)));
        gc.DrawRectangle(0, 0, s.x, s.y);
        gc.SetPen(wxPen(kSkyBlue, 1));
        // At s.y - 0.5 the one-pixel line falls on the last row instead of straddling two.
        gc.StrokeLine(0, s.y - 0.5, s.x, s.y - 0.5);

        // The picture is 0.9 of the banner's height and leaves 0.15 side clear at the right. For a
        // height of 60, side is 54 and the picture starts 62.1 from the right edge.
        const double side = s.y * 0.9;
        DrawTwinLetters(gc, s.x - side * 1.15, s.y * 0.05, side);

        // The texts keep clear of the picture: a line too long for the room left gets a
        // smaller font.
        const double left = s.y * 0.3;
        // Text must end before s.x - 1.2 side, which is 0.05 side short of where the picture
        // starts.
        const double room = s.x - side * 1.2;
        // Each try shrinks the height by 8%. A line that still overruns at 6 is kept at 6, so the
        // loop always ends. Fit leaves the last font selected in gc and returns the measured
        // height, so it must run before the DrawText that follows it.
        const auto fit = [&gc, room](const wxString& line, double x, double height, bool bold) {
            for (;; height *= 0.92) {
                wxFontInfo info(std::max(6.0, height));
                info.Family(wxFONTFAMILY_SWISS).Bold(bold);
                gc.SetFont(wxFont(info), bold ? kDeepBlue : wxColour(60, 60, 60));
                double w = 0, h = 0;
                gc.GetTextExtent(line, &w, &h);
                if (x + w <= room || height <= 6.0)
                    return h;
            }
        };
        const wxString heading = wxString::FromUTF8(text.heading);
        // For a height of 60 the heading starts at 13.2, and is drawn at x 18 and y 8.4.
        const double headingHeight = fit(heading, left, s.y * 0.22, true);
        gc.DrawText(heading, left, s.y * 0.14);
        const wxString instruction = wxString::FromUTF8(text.instruction);
        fit(instruction, left * 2, s.y * 0.14, false);
        // The instruction is indented twice as far, 36 for a height of 60, and starts 1.25 times
        // the heading's measured height below the heading's top.
        gc.DrawText(instruction, left * 2, s.y * 0.14 + headingHeight * 1.25);
    });
}

// A blue arrow pointing up or down.
void DrawArrow(wxGraphicsContext& gc, bool up)
{
    wxGraphicsPath arrow = gc.CreatePath();
    // The two directions mirror each other about y = 8: tip, head base and tail each sum to 16
    // across up and down. The shaft spans x 5.5 to 10.5, and the head spans x 1.5 to 14.5.
    const double tip = up ? 1.5 : 14.5;
    const double base = up ? 8.5 : 7.5;
    const double tail = up ? 14.5 : 1.5;
    arrow.MoveToPoint(8, tip);
    arrow.AddLineToPoint(14.5, base);
    arrow.AddLineToPoint(10.5, base);
    arrow.AddLineToPoint(10.5, tail);
    arrow.AddLineToPoint(5.5, tail);
    arrow.AddLineToPoint(5.5, base);
    arrow.AddLineToPoint(1.5, base);
    arrow.CloseSubpath();
    gc.SetPen(wxPen(kDeepBlue, 1));
    gc.SetBrush(wxBrush(kSkyBlue));
    gc.DrawPath(arrow);
}

// A strip of images side by side on magenta, the colour that marks transparency.
template <class Draw>
wxBitmap Strip(int count, int width, int height, Draw draw)
{
    // The strip is 24-bit, so it has no alpha channel and transparency is carried only by the
    // magenta fill. Each cell gets its rectangle at x = i * width.
    wxBitmap strip(count * width, height, 24);
    {
        // The DC lives in its own scope so it lets go of the bitmap before the bitmap is returned.
        wxMemoryDC dc(strip);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        for (int i = 0; i < count; ++i)
            draw(dc, i, wxRect(i * width, 0, width, height));
    }
    return strip;
}

// 0 a closed letter, 1 an opened one, 2 a paper clip.
void DrawMailImage(wxDC& dc, int index, const wxRect& cell)
{
    // For a 16 x 16 cell the body is 14 x 8 at (1, 4). For a 12-wide header cell it is 10 x 8.
    const wxRect r = cell.Deflate(1, cell.height / 4);
    dc.SetPen(wxPen(kDeepBlue));
    if (index == 2) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The clip fills the middle third of the cell's width, with 2 pixels left above and below.
        // In a 16-pixel cell it is 5 wide and 12 high.
        dc.DrawRoundedRectangle(cell.x + cell.width / 3, cell.y + 2, cell.width / 3, cell.height - 4, 2);
        return;
    }
    dc.SetBrush(wxBrush(index == 0 ? kPaper : wxColour(255, 244, 200)));
    dc.DrawRectangle(r);
    // The closed letter's flap meets at the body's centre. The opened one's tip rises a third of
    // the body's height above it: for a body at y 4 and 8 high, the tip is at y 8 closed and y 2
    // open.
    const wxPoint tip(r.x + r.width / 2, index == 0 ? r.y + r.height / 2 : r.y - r.height / 3);
    dc.DrawLine(r.GetTopLeft(), tip);
    dc.DrawLine(tip, r.GetTopRight());
}

} // namespace

// The array is indexed by the enum's value, so it must keep exactly the enum's order and one entry
// per enumerator.
BannerText WizardBannerText(WizardBanner banner)
{
    // In the order of WizardBanner.
    static constexpr BannerText kTexts[] = {
        {"Duplicate Searching Mode", "Choose whether duplicates are searched for inside each folder or across them."},
        {"Task Name", "Give the new task a name and a short description."},
        {"Select Folder(s)", "Tick the folders to search and put them in the order they are searched in."},
        {"Select Time Span", "Choose a predefined period or add the date ranges of the items to search."},
        {"Choose Action", "Choose what is done with the duplicate items that are found."},
        {"Duplicate Comparison Criteria", "Choose the properties in which two items must agree to be duplicates."},
        {"Task Creation Confirmation", "Check the task's settings, then click Finish."},
    };
    return kTexts[static_cast<int>(banner)];
}

// As a template, each banner becomes its own wxBitmap(const wxSize&) function, whose address a
// constexpr control definition can hold.
template <WizardBanner banner>
wxBitmap DrawWizardBanner(const wxSize& size)
{
    return DrawBanner(size, WizardBannerText(banner));
}

// The definition lives here, so every banner the templates name needs an instantiation in this
// list or it will not link.
template wxBitmap DrawWizardBanner<WizardBanner::SearchMode>(const wxSize&);
template wxBitmap DrawWizardBanner<WizardBanner::TaskName>(const wxSize&);
template wxBitmap DrawWizardBanner<WizardBanner::Folders>(const wxSize&);
template wxBitmap DrawWizardBanner<WizardBanner::Period>(const wxSize&);
template wxBitmap DrawWizardBanner<WizardBanner::Action>(const wxSize&);
template wxBitmap DrawWizardBanner<WizardBanner::Criteria>(const wxSize&);
template wxBitmap DrawWizardBanner<WizardBanner::Summary>(const wxSize&);

wxBitmap MoveUpIcon(const wxSize& size)
{
    return PaintIcon(size, [](wxGraphicsContext& gc) { DrawArrow(gc, true); });
}

wxBitmap MoveDownIcon(const wxSize& size)
{
    return PaintIcon(size, [](wxGraphicsContext& gc) { DrawArrow(gc, false); });
}

// Three cells of 16 make a strip 48 x 16. The header strip below is 36 x 16.
wxBitmap SampleCellImages()
{
    return Strip(3, kSampleCellImageSize, kSampleCellImageSize, DrawMailImage);
}

wxBitmap SampleHeaderImages()
{
    return Strip(3, kSampleHeaderImageWidth, kSampleCellImageSize, DrawMailImage);
}

} // namespace res
