// The pictures of the task management's windows: the banners of the seven wizard pages, each
// with its heading and one line telling the user what to do, and the image strips of the sample
// report grid.
#pragma once

#include <wx/bitmap.h>

namespace res {

// Bitmaps 170, 173, 167, 169, 174, 168 and 172.
enum class WizardBanner { SearchMode, TaskName, Folders, Period, Action, Criteria, Summary };

struct BannerText {
    const char* heading;
    const char* instruction;
};
BannerText WizardBannerText(WizardBanner banner);

// A page's banner drawn at the size of its picture control; an ImageFn of the templates.
template <WizardBanner banner>
wxBitmap DrawWizardBanner(const wxSize& size);

// Icons 180 and 178: the folder page's Up and Down.
wxBitmap MoveUpIcon(const wxSize& size);
wxBitmap MoveDownIcon(const wxSize& size);

// Bitmap 150: the sample grid's 16 x 16 cell images, and bitmap 152: its header images, 12
// pixels wide. Both are strips with magenta (255, 0, 255) where they are transparent.
inline constexpr int kSampleCellImageSize = 16;
inline constexpr int kSampleHeaderImageWidth = 12;
wxBitmap SampleCellImages();
wxBitmap SampleHeaderImages();

} // namespace res
