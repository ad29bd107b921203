/*
 * Carries the report job's calls to the dialog's controls: grid changes and the end of the report
 * are posted on the channel, caption and button changes are sent and waited for, and progress and
 * status only store their latest value until ShowLatest runs on the UI thread.
 */
#include "app/progress_sinks.h"

#include "platform/ui/message_box.h"
#include "platform/ui/report_grid.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

CGridOnUiThread::CGridOnUiThread(ui::UiChannel& channel, ui::ReportGrid* grid)
    : m_channel(channel), m_grid(grid), m_columns(grid->GetNumberCols()), m_nextRow(grid->GetNumberRows())
{
}

GridRowHandle CGridOnUiThread::AddRow(int)
{
    // The grid's rows always have all its columns.
    m_channel.Post([grid = m_grid] { grid->AddRow(); });
    // Returns the row's index before the posted AddRow has run; it matches because numbering
    // starts from the grid's row count at construction and rows are appended in call order.
    return m_nextRow++;
}

void CGridOnUiThread::ChangeCell(GridRowHandle row, int column, std::function<void()> change)
{
    m_channel.Post([grid = m_grid, row, column, change = std::move(change)] {
        // Checked on the UI thread when the call runs, so a change aimed outside the grid's
        // current rows or columns is skipped.
        if (row >= 0 && row < grid->GetNumberRows() && column >= 0 && column < grid->GetNumberCols())
            change();
    });
}

void CGridOnUiThread::SetItemText(GridRowHandle row, int column, const wxString& text)
{
    // A copy of its own: the job's text is not shared with the UI thread.
    ChangeCell(row, column, [grid = m_grid, row, column, text = wxString(text.wc_str())] {
        grid->SetItemText(row, column, text);
    });
}

void CGridOnUiThread::SetItemValue(GridRowHandle row, int column, std::int32_t value)
{
    ChangeCell(row, column, [grid = m_grid, row, column, value] {
        grid->SetItemText(row, column, wxString::Format("%d", static_cast<int>(value)));
    });
}

void CGridOnUiThread::SetItemTextColour(GridRowHandle row, int column, RgbColour colour)
{
    ChangeCell(row, column, [grid = m_grid, row, column, colour] {
        grid->SetItemTextColour(row, column, wxColour(colour.red, colour.green, colour.blue));
    });
}

void CProgressOnUiThread::ShowLatest()
{
    int percent = 0;
    // Clamped to the bar's range: with a range of 100, 130 shows as 100 and -5 as 0.
    if (m_position.Take(percent))
        m_bar->SetValue(std::clamp(percent, 0, m_bar->GetRange()));
}

void CStatusOnUiThread::ShowLatest()
{
    wxString text;
    if (m_text.Take(text))
        m_edit->ChangeValue(text);
}

void CReportDialogOnUiThread::PostReportDone()
{
    m_channel.Post(m_onReportDone);
}

void CReportDialogOnUiThread::SetCaption(const wxString& caption)
{
    // Capturing by reference holds because Send returns only after the call has run.
    m_channel.Send([&] { m_dialog->SetTitle(caption); });
}

void CReportDialogOnUiThread::EnableClose(bool enable)
{
    m_channel.Send([&] { m_dialog->EnableCloseButton(enable); });
}

void CReportDialogOnUiThread::EnableStop(bool enable)
{
    m_channel.Send([&] { m_stop->Enable(enable); });
}

void TellReportNotOpened(wxWindow* parent, const wxString& path)
{
    ui::MessageBox("The report was saved as " + path + ", but no program could open it.", wxOK, parent);
}

void CReportDialogOnUiThread::ReportNotOpened(const wxString& path)
{
    // Posted rather than sent, so the path is copied into the call instead of referenced.
    m_channel.Post([dialog = m_dialog, path = wxString(path.wc_str())] { TellReportNotOpened(dialog, path); });
}
