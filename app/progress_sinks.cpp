#include "app/progress_sinks.h"

#include "platform/ui/report_grid.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

int CGridOnUiThread::GetColumnCount() const
{
    int count = 0;
    m_channel.Send([&] { count = m_grid->GetNumberCols(); });
    return count;
}

GridRowHandle CGridOnUiThread::AddRow(int)
{
    GridRowHandle row = -1;
    // The grid's rows always have all its columns.
    m_channel.Send([&] { row = m_grid->AddRow(); });
    return row;
}

bool CGridOnUiThread::HasCell(GridRowHandle row, int column) const
{
    return row >= 0 && row < m_grid->GetNumberRows() && column >= 0 && column < m_grid->GetNumberCols();
}

void CGridOnUiThread::SetItemText(GridRowHandle row, int column, const wxString& text)
{
    m_channel.Send([&] {
        if (HasCell(row, column))
            m_grid->SetItemText(row, column, text);
    });
}

void CGridOnUiThread::SetItemValue(GridRowHandle row, int column, std::int32_t value)
{
    m_channel.Send([&] {
        if (HasCell(row, column))
            m_grid->SetItemText(row, column, wxString::Format("%d", static_cast<int>(value)));
    });
}

void CGridOnUiThread::SetItemTextColour(GridRowHandle row, int column, RgbColour colour)
{
    m_channel.Send([&] {
        if (HasCell(row, column))
            m_grid->SetItemTextColour(row, column, wxColour(colour.red, colour.green, colour.blue));
    });
}

void CProgressOnUiThread::SetPosition(int percent)
{
    m_channel.Send([&] { m_bar->SetValue(std::clamp(percent, 0, m_bar->GetRange())); });
}

void CStatusOnUiThread::SetText(const wxString& text)
{
    m_channel.Send([&] { m_edit->ChangeValue(text); });
}

void CReportDialogOnUiThread::PostReportDone()
{
    m_channel.Post(m_onReportDone);
}

void CReportDialogOnUiThread::SetCaption(const wxString& caption)
{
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
