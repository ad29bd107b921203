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
wxBitmap SaveReportIcon(const wxSize& size); // icon 181 and toolbar 155: saving the progress grid
wxBitmap ExtraToolIcon(const wxSize& size);  // toolbar 157

wxBitmap ReportBanner(const wxSize& size);    // bitmap 204: the main dialog's banner
wxBitmap AppIcon(const wxSize& size);         // icon 128: the window icon of the main and progress dialogs
wxBitmap SelectAllIcon(const wxSize& size);   // icon 183
wxBitmap UnselectAllIcon(const wxSize& size); // icon 185
wxBitmap AddRangeIcon(const wxSize& size);    // icon 194
wxBitmap RemoveRangeIcon(const wxSize& size); // icon 179

// The 16 x 16 images of the folder tree and the selected-folder list (bitmap 142 and icons
// 143, 144), by image index: 1 appointments, 3 a folder with an envelope (the list's rows),
// 4 journal, 5 sticky notes, 8 tasks, 10 mail and every other folder, 11 contacts; the other
// indexes are plain folders.
inline constexpr int kFolderImageCount = 13;
wxBitmap FolderImage(int index);

} // namespace res
