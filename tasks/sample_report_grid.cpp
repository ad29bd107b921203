/*
 * Builds a sample report grid from a fixed column table, where each entry gives a title, a width
 * and a header image index (-1 for none). The constructor makes two image lists from artwork
 * strips and then inserts and sizes the columns. It then installs an attribute provider. The
 * provider gives the columns that name an image a renderer that draws that image, and gives the
 * others the default header renderer. The grid owns the image lists, and the renderers keep a
 * plain pointer into the header list.
 */
#include "tasks/sample_report_grid.h"

#include <map>

#include <wx/dc.h>

#include "res/wizard_artwork.h"

namespace {

struct Column {
    const char* title;
    int width;
    int headerImage;
};

// "Store Name" has width 0 because it is the grouping column. Icon and Attachment use images 0 and
// 2 of the header strip; the other columns keep their titles.
constexpr Column kColumns[] = {
    {"Store Name", 0, -1}, {"Icon", 20, 0},     {"Attachment", 20, 2}, {"From", 150, -1},  {"Subject", 150, -1},
    {"To", 140, -1},       {"Created", 130, -1}, {"Received", 130, -1}, {"Size", 80, -1},
};

// The mask colour: pixels of exactly this colour in a strip become transparent.
const wxColour kTransparent(255, 0, 255);

std::unique_ptr<wxImageList> MakeImages(const wxBitmap& strip, int width)
{
    // Each image in the list is width pixels wide and as tall as the strip. Adding the whole strip
    // splits it into consecutive images, so a strip three widths wide gives images 0, 1 and 2.
    auto images = std::make_unique<wxImageList>(width, strip.GetHeight(), true);
    images->Add(strip, kTransparent);
    return images;
}

// Shows a column's header image in place of its title.
class HeaderImageRenderer : public wxGridColumnHeaderRendererDefault {
public:
    HeaderImageRenderer(const wxImageList* images, int image) : m_images(images), m_image(image) {}

    void DrawLabel(const wxGrid&, wxDC& dc, const wxString&, const wxRect& rect, int, int, int) const override
    {
        // The image is centred, and the label text and alignment arguments are ignored. For a
        // 60-pixel-wide header and a 16-pixel image, the x offset is (60-16)/2 = 22.
        const wxBitmap image = m_images->GetBitmap(m_image);
        dc.DrawBitmap(image, rect.x + (rect.width - image.GetWidth()) / 2,
                      rect.y + (rect.height - image.GetHeight()) / 2, true);
    }

private:
    const wxImageList* m_images;
    int m_image;
};

class HeaderImages : public wxGridCellAttrProvider {
public:
    explicit HeaderImages(const wxImageList* images)
    {
        // Only columns whose header image is 0 or above get an entry, keyed by column index.
        for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
            if (kColumns[column].headerImage >= 0)
                m_renderers.emplace(column, HeaderImageRenderer(images, kColumns[column].headerImage));
    }

    const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int column) override
    {
        const auto found = m_renderers.find(column);
        // The returned reference points into the map, so it stays valid as long as the provider
        // lives. Columns without an entry fall back to the base provider's renderer.
        return found != m_renderers.end() ? found->second : wxGridCellAttrProvider::GetColumnHeaderRenderer(column);
    }

private:
    std::map<int, HeaderImageRenderer> m_renderers;
};

} // namespace

CSampleReportGrid::CSampleReportGrid(wxWindow* parent, wxWindowID id)
    : ReportGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN),
      m_cellImages(MakeImages(res::SampleCellImages(), res::kSampleCellImageSize)),
      m_headerImages(MakeImages(res::SampleHeaderImages(), res::kSampleHeaderImageWidth))
{
    // The widths as given: the image columns show no title, and the grouping column none at all.
    InsertCols(0, static_cast<int>(std::size(kColumns)));
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        SetColLabelValue(column, kColumns[column].title);
        SetColSize(column, kColumns[column].width);
    }
    // The table takes ownership of the provider, so it is not deleted here.
    GetTable()->SetAttrProvider(new HeaderImages(m_headerImages.get()));
}

int CSampleReportGrid::GetHeaderImage(int column) const
{
    // Columns out of range, negative ones included, give -1, the same as a column without an
    // image.
    if (column < 0 || column >= static_cast<int>(std::size(kColumns)))
        return -1;
    return kColumns[column].headerImage;
}
