// Dialog templates: a dialog's controls as a constant table in dialog units, the way the
// program's resources describe them, turned into wx controls by KitDialog.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxWindow;

namespace ui {

// Identifiers of the two standard buttons; a template's 1 and 2 become wx's own so that
// Esc, Enter and the modal test hooks treat them as OK and Cancel.
inline constexpr int IDOK = 5100;     // wxID_OK
inline constexpr int IDCANCEL = 5101; // wxID_CANCEL
inline constexpr int IDC_STATIC = -1;

enum class Kind {
    Button,        // push button
    DefaultButton, // default push button
    Text,          // static text
    Link,          // static text drawn as a hyperlink that notifies its dialog on a click
    GroupBox,
    Radio,         // automatic radio button
    Check,         // automatic check box
    DatePicker,    // date-time picker, dates only
    Edit,
    Progress,      // progress bar, range 0-100
    DropList,      // drop-down list combo box; the rectangle's height is the list's
    Tree,
    ListView,      // report view
    Picture,       // bitmap or icon, drawn to the control's size
};

// Window styles of a template entry, combined with |.
enum class Style : std::uint32_t {
    None = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Group = 1u << 2,      // first radio button of its group
    Border = 1u << 3,
    ReadOnly = 1u << 4,
    Centre = 1u << 5,     // centred text
    SingleSel = 1u << 6,  // list view: one row at a time
    CheckBoxes = 1u << 7, // tree view: a check box before every item
    MultiLine = 1u << 8,  // edit: several lines with a vertical scroll bar, lines not wrapped
};

constexpr Style operator|(Style a, Style b)
{
    return static_cast<Style>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Has(Style set, Style flag)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

// A rectangle in dialog units.
struct DluRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Draws an image at the size asked for: a picture control's at the control's size, a
// button's at 16 x 16.
using ImageFn = wxBitmap (*)(const wxSize& size);

struct ControlDef {
    int id = IDC_STATIC;
    Kind kind = Kind::Text;
    const char* text = ""; // UTF-8
    DluRect rect;
    Style style = Style::None;
    std::span<const char* const> items = {}; // initial items of a combo box
    ImageFn image = nullptr;                 // picture controls; a button's 16 x 16 icon
    const char* tooltip = nullptr;           // UTF-8
};

enum class DialogStyle : std::uint32_t {
    None = 0,
    Sizing = 1u << 0,      // sizing border
    MinimizeBox = 1u << 1,
};

constexpr DialogStyle operator|(DialogStyle a, DialogStyle b)
{
    return static_cast<DialogStyle>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

struct DialogTemplate {
    int id = 0;
    const char* caption = "";
    int width = 0; // client area, dialog units
    int height = 0;
    std::span<const ControlDef> controls;
    DialogStyle style = DialogStyle::None;
};

// True when no two controls of a template share an identifier (IDC_STATIC may repeat);
// meant for static_assert next to each table.
constexpr bool HasUniqueIds(std::span<const ControlDef> controls)
{
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id == IDC_STATIC)
            continue;
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i].id == controls[j].id)
                return false;
    }
    return true;
}

// Dialog units to pixels. The base unit comes from wx's dialog-unit conversion (the dialog's
// font); FitControls then stretches either axis just enough that every visible control's
// natural size fits its rectangle, so a template drawn for a smaller font keeps its
// proportions and nothing overlaps or clips.
class DialogUnits {
public:
    explicit DialogUnits(wxWindow* dialog);

    wxRect ToPixels(const DluRect& r) const;
    wxSize ToPixels(int w, int h) const;
    double PixelsPerUnitX() const { return m_sx; }
    double PixelsPerUnitY() const { return m_sy; }

    // controls[i] is the window made for defs[i] (null for none).
    void FitControls(std::span<const ControlDef> defs, std::span<wxWindow* const> controls);

private:
    int X(int dlu) const;
    int Y(int dlu) const;

    double m_sx = 1.0;
    double m_sy = 1.0;
    int m_lineHeight = 0;
};

// The wx window style of a template entry.
long WxStyleFor(const ControlDef& def);

// Creates the standard control of a template entry; position and size are set by the caller.
wxWindow* CreateStandardControl(wxWindow* parent, const ControlDef& def);

// Makes the window of one template entry (null for none).
using ControlFactory = std::function<wxWindow*(const ControlDef&)>;

// The windows of a template's entries, made in template order (the tab order): element i
// belongs to defs[i]. Places nothing yet, so that the units can be fitted to them first.
std::vector<wxWindow*> CreateControls(std::span<const ControlDef> defs, const ControlFactory& create);

// Gives every control its rectangle in pixels, its picture, and its disabled and hidden state.
void PlaceControls(std::span<const ControlDef> defs, std::span<wxWindow* const> controls,
                   const DialogUnits& units);

// DDX_Radio: index of the checked button in the radio group whose first button is firstId
// (-1 when none is checked); SetRadioIndex checks the button at that index.
int GetRadioIndex(wxWindow* parent, int firstId);
void SetRadioIndex(wxWindow* parent, int firstId, int index);

} // namespace ui
