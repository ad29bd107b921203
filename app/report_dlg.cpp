/*
 * The main dialog that collects a report's settings and starts it. OnInitDialog wires the folder
 * tree and the ticked-folder list into a CFolderSelection, fills the tree through the app, and
 * sets up the period controls, icons and banner link. OnOK checks the selection and period, writes
 * them into the app's m_taskInfo, then asks for format and file. It checks the target with
 * ReportTargetProblem and finally hands path and format to the progress launcher.
 */
#include "app/report_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/iconbndl.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>

#include "app/about_dlg.h"
#include "app/fixed_header_list_ctrl.h"
#include "app/folder_selection.h"
#include "app/period_controls.h"
#include "app/report_app.h"
#include "app/report_format_dlg.h"
#include "platform/shell/shell.h"
#include "platform/ui/check_tree.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "res/dialogs.h"

namespace {

constexpr const char* kHtmlFilter = "Html Files (*.html)|*.html";
constexpr int kDateColumnWidth = 100;

} // namespace

CReportDlg::CReportDlg(wxWindow* parent, CReportApp& app, ProgressLauncher runProgress, wxString productWebPage)
    : KitDialog(parent, res::kReportTemplate), m_app(app), m_runProgress(std::move(runProgress)),
      m_productWebPage(std::move(productWebPage))
{
}

CReportDlg::~CReportDlg() = default;

wxString CReportDlg::ProductWebPage()
{
    return wxString::FromUTF8(ProductWebPageUrl);
}

wxString CReportDlg::MakeHtmlPath(const wxString& path)
{
    // Only the text after the last dot counts: "out.HTML" is kept, "out.htm" becomes
    // "out.htm.html", "out" becomes "out.html".
    const size_t dot = path.rfind('.');
    if (dot != wxString::npos && path.substr(dot).Lower() == ".html")
        return path;
    return path + ".html";
}

bool CReportDlg::IsOnBannerStrip(const wxSize& client, const wxPoint& point)
{
    // With a client width of 400, a point is on the strip only for 130 < x < 340 and 2 < y < 50.
    return point.x > 130 && point.y > 2 && point.x < client.x - 60 && point.y < 50;
}

const wxCursor& CReportDlg::BannerCursor()
{
    // Built on first use and shared by every call, so the cursor handed to SetCursor outlives each
    // event.
    static const wxCursor hand(wxCURSOR_HAND);
    return hand;
}

wxWindow* CReportDlg::CreateControl(const ui::ControlDef& def)
{
    // Only the two lists become CFixedHeaderListCtrl; every other control comes from the kit.
    if (def.id != IDC_DATE_LIST && def.id != IDC_SELECTED_LIST)
        return KitDialog::CreateControl(def);
    auto* list = new CFixedHeaderListCtrl;
    // The ticked folders' list takes its rows from the folder selection.
    const long rows = def.id == IDC_SELECTED_LIST ? wxLC_VIRTUAL : 0;
    list->Create(this, def.id, wxDefaultPosition, wxDefaultSize, ui::WxStyleFor(def) | rows);
    return list;
}

void CReportDlg::OnInitDialog()
{
    // The selected list must be found before CFolderSelection is built, since the selection fills
    // its rows.
    m_listSelected = Control<CFixedHeaderListCtrl>(IDC_SELECTED_LIST);
    m_folders = std::make_unique<CFolderSelection>(this, Control<ui::CheckTree>(IDC_FOLDER_TREE), m_listSelected);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_folders->SelectAll(); }, IDC_SELECT_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_folders->UnselectAll(); }, IDC_UNSELECT_ALL);
    m_folders->LoadTree(m_app);

    const CPeriodControls::ControlIds period{IDC_PREDEFINED_PERIOD, IDC_MANUAL_PERIOD, IDC_PERIOD_COMBO,
                                             IDC_DATE_LIST,         IDC_ADD_RANGE,     IDC_REMOVE_RANGE};
    m_period = std::make_unique<CPeriodControls>(CPeriodControls::Find(this, period), kDateColumnWidth);

    SetTitle("Pelmarine");
    wxIconBundle icons;
    for (int side : {16, 32, 48}) {
        wxIcon icon;
        icon.CopyFromBitmap(res::AppIcon(wxSize(side, side)));
        icons.AddIcon(icon);
    }
    SetIcons(icons);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAbout(); }, IDC_ABOUT);
    // The banner is a picture on the dialog; the pointer over it counts as over the dialog.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnBannerMouse(event, event.GetPosition()); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnBannerMouse(event, event.GetPosition()); });
    // A static bitmap receives mouse events itself, so they are relayed with the bitmap's position
    // added. A move at (20,10) over a bitmap at (120,0) is tested as (140,10) in dialog
    // coordinates.
    for (wxWindow* child : GetChildren()) {
        if (!dynamic_cast<wxStaticBitmap*>(child))
            continue;
        auto relay = [this, child](wxMouseEvent& event) {
            OnBannerMouse(event, child->GetPosition() + event.GetPosition());
        };
        child->Bind(wxEVT_MOTION, relay);
        child->Bind(wxEVT_LEFT_DOWN, relay);
    }
}

void CReportDlg::OnOK()
{
    if (m_listSelected->GetItemCount() == 0) {
        ui::MessageBox("Please select folder(s) to generate report.", wxOK, this);
        return;
    }
    const SelectedFolders selected = m_folders->GetSelectedFolders();
    CTimePeriod period;
    // GetPeriod fails when no usable date range is given.
    if (!m_period->GetPeriod(&period)) {
        ui::MessageBox("Please add date range to generate report.", wxOK, this);
        return;
    }

    // Written before the format is asked for, so a cancelled report still leaves its settings.
    CTaskInfo& settings = m_app.m_taskInfo;
    settings.m_arrFolderPaths = selected.paths;
    settings.m_arrStoreIds = selected.storeIds;
    settings.m_arrEntryIds = selected.entryIds;
    settings.m_timePeriod = period;

    wxString path;
    bool isHtml = false;
    if (!AskReportTarget(&path, &isHtml))
        return;
    // GenerateReport repeats this check before writing; refusing here avoids opening the progress
    // dialog at all.
    if (const wxString refusal = m_app.ReportTargetProblem(path, isHtml); !refusal.empty()) {
        ui::MessageBox("The report is not saved there: " + refusal + ".", wxOK, this);
        return;
    }
    m_runProgress(this, path, isHtml);
}

bool CReportDlg::AskReportTarget(wxString* path, bool* isHtml)
{
    CReportFormatDlg format;
    // Returning false here leaves the settings already written by OnOK in place.
    if (format.DoModal() != ui::IDOK)
        return false;
    *isHtml = format.m_nFormat == 1;

    // The ending is settled before the question whether to replace a file, so that the question
    // names the file that will be written.
    *path = *isHtml ? ui::AskSavePath(this, "Save As", kHtmlFilter, MakeHtmlPath) : AskWorkbookPath(this, "Save As");
    return !path->empty();
}

void CReportDlg::OnCancel()
{
    if (ui::MessageBox("Are you sure to close Pelmarine?", wxYES_NO | wxICON_INFORMATION, this, "Pelmarine") ==
        wxID_YES)
        EndDialog(ui::IDCANCEL);
}

void CReportDlg::OnAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CReportDlg::OnBannerMouse(wxMouseEvent& event, const wxPoint& client)
{
    // The event object is the dialog or the bitmap whose handler relayed the event, so the cursor
    // is set on the window under the pointer; wxNullCursor gives it back its default.
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    const bool onStrip = IsOnBannerStrip(GetClientSize(), client);
    if (event.GetEventType() == wxEVT_MOTION)
        window->SetCursor(onStrip ? BannerCursor() : wxNullCursor);
    else if (onStrip && !m_productWebPage.empty())
        shell::OpenWithDesktop(m_productWebPage.utf8_string());
    // Skipped so the event still reaches the window's other handlers.
    event.Skip();
}
