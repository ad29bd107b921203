// The program's pictures, drawn in code at the size their control gets (or taken from the
// desktop's icon theme), so that no picture comes from anywhere else.
#pragma once

#include <wx/bitmap.h>

namespace res {

wxBitmap AboutBanner(const wxSize& size);    // bitmap 159: the About box's banner
wxBitmap ProductPicture(const wxSize& size); // bitmap 205: the product picture
wxBitmap QuestionIcon(const wxSize& size);   // icon 208: the stop confirmation's question mark
wxBitmap TaskListBanner(const wxSize& size); // bitmap 171: the task list's banner
wxBitmap MakerLogo(const wxSize& size);      // bitmap 162: the maker's logo
wxBitmap TaskListIcon(const wxSize& size);   // icon 196: the task list's icon

} // namespace res
