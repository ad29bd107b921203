// A sample mail list on the kit's report grid: no window of the program makes one.
#pragma once

#include <memory>

#include <wx/imaglist.h>

#include "platform/ui/report_grid.h"

// The columns of a mail list grouped by its first, the store's name, which therefore takes no
// width of its own. The icon and attachment columns show header images in place of titles.
class CSampleReportGrid : public ui::ReportGrid {
public:
    CSampleReportGrid(wxWindow* parent, wxWindowID id);

    // The column the rows are grouped by.
    int GetGroupColumn() const { return 0; }
    // The header image of a column, or -1.
    int GetHeaderImage(int column) const;
    wxImageList* GetCellImages() const { return m_cellImages.get(); }
    wxImageList* GetHeaderImages() const { return m_headerImages.get(); }

private:
    std::unique_ptr<wxImageList> m_cellImages;
    std::unique_ptr<wxImageList> m_headerImages;
};
