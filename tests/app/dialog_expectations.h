// Answers for the dialogs that the main dialog runs, given through wx's modal-dialog test hooks.
#pragma once

#include <gtest/gtest.h>

#include <wx/datectrl.h>
#include <wx/filedlg.h>

#include "app/about_dlg.h"
#include "app/date_range_dlg.h"
#include "app/report_format_dlg.h"
#include "res/resource.h"
#include "tests/support/gui_actions.h"
#include "tests/support/modal_expect.h"

// The date-range dialog, given two dates and OK pressed on it (or Cancel).
class ExpectDateRange : public wxExpectModalBase<CDateRangeDlg, ExpectDateRange> {
public:
    ExpectDateRange(const char* start, const char* end, int button = ui::IDOK)
        : m_start(start), m_end(end), m_button(button)
    {
    }

protected:
    int OnInvoked(CDateRangeDlg* dlg) const override
    {
        wxDateTime start, end;
        start.ParseISODate(m_start);
        end.ParseISODate(m_end);
        dlg->Control<wxDatePickerCtrl>(IDC_START_DATE)->SetValue(start);
        dlg->Control<wxDatePickerCtrl>(IDC_END_DATE)->SetValue(end);
        PressButton(dlg->FindWindow(m_button));
        return dlg->GetReturnCode();
    }
    wxString GetDefaultDescription() const override { return "date range " + m_start + " .. " + m_end; }

private:
    wxString m_start, m_end;
    int m_button;
};

// The report-format dialog answered with a format (0 Excel, 1 HTML) and OK, or cancelled.
class ExpectFormat : public wxExpectModalBase<CReportFormatDlg, ExpectFormat> {
public:
    explicit ExpectFormat(int format, bool ok = true) : m_format(format), m_ok(ok) {}

protected:
    int OnInvoked(CReportFormatDlg* dlg) const override
    {
        ui::SetRadioIndex(dlg, IDC_FORMAT_EXCEL, m_format);
        PressButton(dlg->FindWindow(m_ok ? ui::IDOK : IDC_FORMAT_CANCEL));
        return dlg->GetReturnCode();
    }
    wxString GetDefaultDescription() const override { return "report format dialog"; }

private:
    int m_format;
    bool m_ok;
};

// The save dialog's filters for the two formats.
inline const wxString kHtmlFilter = "Html Files (*.html)|*.html";
inline const wxString kExcelFilter = "Excel Workbook (*.xlsx)|*.xlsx";

// The save dialog: checks that it asks to save, leaving the question about replacing a file to
// the program (which knows the name it will write), and offers the filter, then answers with
// path (or cancels when path is empty).
class ExpectSaveDialog : public wxExpectModalBase<wxFileDialog, ExpectSaveDialog> {
public:
    // initialName: the name the dialog offers, as when it is shown again after the user would
    // not replace a file.
    ExpectSaveDialog(const wxString& wildcard, const wxString& path, const wxString& initialName = wxString())
        : m_wildcard(wildcard), m_path(path), m_initialName(initialName)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        EXPECT_TRUE(dlg->HasFlag(wxFD_SAVE));
        EXPECT_FALSE(dlg->HasFlag(wxFD_OVERWRITE_PROMPT));
        EXPECT_EQ(dlg->GetWildcard(), m_wildcard);
        EXPECT_EQ(dlg->GetFilename(), m_initialName) << "the name offered";
        if (m_path.empty())
            return wxID_CANCEL;
        dlg->SetPath(m_path);
        // The GTK chooser takes a folder on a later turn of the event loop.
        for (int i = 0; i < 50 && dlg->GetPath() != m_path; ++i)
            Pump(1);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "save dialog"; }

private:
    wxString m_wildcard, m_path, m_initialName;
};

// The closing question, answered with answer.
class ExpectCloseQuestion : public wxExpectModalBase<wxMessageDialog, ExpectCloseQuestion> {
public:
    explicit ExpectCloseQuestion(int answer) : m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetMessage(), "Are you sure to close Pelmarine?");
        EXPECT_EQ(box->GetTitle(), "Pelmarine");
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxYES_NO);
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxICON_INFORMATION);
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return "closing question"; }

private:
    int m_answer;
};

class ExpectAbout : public wxExpectModalBase<CAboutDlg, ExpectAbout> {
protected:
    int OnInvoked(CAboutDlg* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), "Pelmarine");
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "About box"; }
};

