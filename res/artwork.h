// The program's pictures, drawn in code at the size their control gets (or taken from the
// desktop's icon theme), so that no picture comes from anywhere else.
#pragma once

#include <wx/bitmap.h>

namespace res {

wxBitmap AboutBanner(const wxSize& size);    // bitmap 159: the About box's banner
wxBitmap ProductPicture(const wxSize& size); // bitmap 205: the product picture
wxBitmap QuestionIcon(const wxSize& size);   // icon 208: the stop confirmation's question mark
wxBitmap ProgramIcon(const wxSize& size);    // icon 128: the windows' icon
wxBitmap SaveReportIcon(const wxSize& size); // icon 181 and toolbar 155: saving the progress grid
wxBitmap ExtraToolIcon(const wxSize& size);  // toolbar 157

} // namespace res
