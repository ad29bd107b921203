#include "excel_report_writer.h"

#include "excel_report.h"

#include "platform/shell/shell.h"

#include <wx/datetime.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include <unistd.h>

namespace {
constexpr int kLastTitleColumn = 30;  // column AD
constexpr int kFormatOmitted = -4143; // not sent: the application writes its own format
constexpr int kHighlight = 5;         // colour index of a figure that is not zero
constexpr int kNotInFull = 3;         // colour index of a folder not read in full
const char kTitleFont[] = "Times New Roman";

wxString Number(int n) { return wxString::Format("%d", n); }

wxString DetailSheetName(int n) { return "Detail of S. No. " + Number(n); }

// A folder display path without its trailing backslashes.
wxString ShownFolderName(wxString name)
{
    while (name.EndsWith("\\"))
        name.RemoveLast();
    return name;
}

wxString ShownFolderName(const CFolderStats& folder)
{
    return ShownFolderName(folder.GetFolderName());
}

// Rows row and row + 1 merged across the title columns, the text in bold in the top left cell.
void TitleBlock(CExcelReport& excel, int row, int size, const wxString& text)
{
    excel.MergeCells(1, row, kLastTitleColumn, row + 1);
    excel.SetBold(1, row, 1, row, true);
    excel.SetFontSize(1, row, 1, row, size);
    excel.SetFontName(1, row, 1, row, kTitleFont);
    excel.SetCellText(1, row, text);
}

void HeaderRow(CExcelReport& excel, int row, int firstColumn, std::initializer_list<const char*> headers)
{
    excel.SetBold(firstColumn, row, firstColumn + static_cast<int>(headers.size()) - 1, row, true);
    int column = firstColumn;
    for (const char* header : headers)
        excel.SetCellText(column++, row, header);
}

// A count or size: highlighted when it is not zero.
void Figure(CExcelReport& excel, int column, int row, const wxString& text, bool nonZero)
{
    excel.SetCellText(column, row, text);
    if (nonZero)
        excel.SetFontColorIndex(column, row, column, row, kHighlight);
}

void SummaryRow(CExcelReport& excel, int n, const CFolderStats& f, const wxString& fileName, bool partial)
{
    const int r = 4 + n;
    const wxString folderName = ShownFolderName(f);
    excel.SetCellText(1, r, Number(n));
    excel.AddHyperlink(2, r, 2, r, wxString(), "'" + DetailSheetName(n) + "'!A1",
                       fileName + " - '" + DetailSheetName(n) + "'", folderName);
    excel.SetCellText(2, r, folderName);
    Figure(excel, 3, r, f.GetItemCountText(), f.GetItemCount() != 0);
    Figure(excel, 4, r, f.GetTotalSizeText(), f.GetTotalSize() != 0);
    excel.SetCellText(5, r, FormatItemTypeText(f));
    Figure(excel, 6, r, f.GetReadCountText(), f.GetReadCount() != 0);
    Figure(excel, 7, r, f.GetUnreadCountText(), f.GetUnreadCount() != 0);
    Figure(excel, 8, r, f.GetAttachmentCountText(), f.GetAttachmentCount() != 0);
    Figure(excel, 9, r, f.GetEmbeddedCountText(), f.GetEmbeddedCount() != 0);
    Figure(excel, 10, r, f.GetShortcutCountText(), f.GetShortcutCount() != 0);
    Figure(excel, 11, r, f.GetAttachmentSizeText(), f.GetAttachmentSize() != 0);
    // Set apart by its number and name, in bold red: its figures are lower than the store's.
    if (partial) {
        excel.SetBold(1, r, 2, r, true);
        excel.SetFontColorIndex(1, r, 2, r, kNotInFull);
    }
}

// Below the summary rows, after an empty row that ends them: each folder not read in full and why.
void NotReadRows(CExcelReport& excel, int summaryRows, const FoldersNotRead& notRead)
{
    const int first = 4 + summaryRows + 2;
    TitleBlock(excel, first, 14, "Folders not read in full");
    HeaderRow(excel, first + 2, 2, {"Folder Name", "Reason"});
    int row = first + 2;
    for (const FolderNotRead& folder : notRead) {
        ++row;
        excel.SetCellText(2, row, ShownFolderName(NotReadFolderText(folder)));
        excel.SetCellText(3, row, NotReadReasonText(folder));
    }
}

// Fills the worksheet just added.
void DetailSheet(CExcelReport& excel, int i, const CFolderStats& f, const FolderNotRead* notRead)
{
    excel.SelectWorksheet(1);
    excel.SetSheetName(DetailSheetName(i));
    TitleBlock(excel, 1, 17, "Report of \"" + ShownFolderName(f) + "\" folder detail");
    if (notRead) {
        excel.SetCellText(1, 3, "This folder was not read in full: " + NotReadReasonText(*notRead));
        excel.SetBold(1, 3, 1, 3, true);
        excel.SetFontColorIndex(1, 3, 1, 3, kNotInFull);
    }

    TitleBlock(excel, 4, 14, "Sender Name List");
    HeaderRow(excel, 7, 2,
              {"S No", "Sender Name", "Sender Email", "Total Mails", "Total Mail Size", "Attachment Count",
               "Attachment Size"});
    int row = 7;
    int k = 0;
    for (const auto& s : *f.GetSenderList()) {
        ++row;
        excel.SetCellText(2, row, Number(++k));
        excel.SetCellText(3, row, s->GetSenderName());
        excel.SetCellText(4, row, s->GetSenderEmail());
        Figure(excel, 5, row, s->GetMailCountText(), s->GetMailCount() != 0);
        Figure(excel, 6, row, s->GetMailSizeText(), s->GetMailSize() != 0);
        Figure(excel, 7, row, s->GetAttachmentCountText(), s->GetAttachmentCount() != 0);
        Figure(excel, 8, row, s->GetAttachmentSizeText(), s->GetAttachmentSize() != 0);
    }

    const int last = row;
    TitleBlock(excel, last + 2, 14, "Attachment Type List");
    row = last + 5;
    HeaderRow(excel, row, 2, {"S No", "Attachment Type Name", "Attachment Type Count", "Total Attachment Type size"});
    k = 0;
    for (const auto& t : *f.GetAttachmentTypeList()) {
        ++row;
        excel.SetCellText(2, row, Number(++k));
        excel.SetCellText(3, row, t->GetTypeName());
        Figure(excel, 4, row, t->GetCountText(), t->GetCount() != 0);
        Figure(excel, 5, row, t->GetTotalSizeText(), t->GetTotalSize() != 0);
    }
    excel.Save();
}
} // namespace

wxString ExcelFileSuffix(const wxString& version)
{
    for (const char* openXml : {"12.0", "14.0", "15.0", "16.0", "18.0", "19.0", "20.0"})
        if (version == openXml)
            return ".xlsx";
    return ".xls";
}

namespace {

// The path's ending from its last dot, lower-cased, when that dot is not the first character.
wxString LastEnding(const wxString& path, int* dot)
{
    *dot = path.Find('.', true);
    return *dot >= 1 ? path.Mid(static_cast<size_t>(*dot)).Lower() : wxString();
}

wxString WithSuffix(const wxString& path, const wxString& suffix)
{
    int dot = 0;
    return LastEnding(path, &dot) == suffix ? path : path + suffix;
}

} // namespace

wxString ExcelReportPath(const wxString& path, const wxString& version)
{
    return WithSuffix(path, ExcelFileSuffix(version));
}

wxString ExcelWorkbookPath(const wxString& path)
{
    int dot = 0;
    if (LastEnding(path, &dot) == ".xls")
        return path.Left(static_cast<size_t>(dot)) + ".xlsx";
    return WithSuffix(path, ".xlsx");
}

bool CExcelReportWriter::WriteExcelReport(wxString path, const FolderStatsList* list, const FoldersNotRead* notRead)
{
    CExcelReport excel;
    if (!excel.Start())
        return false;
    wxString version;
    if (!excel.GetVersion(version))
        return false;
    path = ExcelReportPath(path, version);
    const wxString fileName = path.AfterLast('/');
    // The sheets are saved one by one into a draft beside the target; the target is written once,
    // with the whole workbook, so a run that fails leaves an earlier report there as it was.
    std::string draft;
    const int fd = shell::CreateFileBeside(path.utf8_string(), draft);
    if (fd < 0)
        return false;
    ::close(fd);
    const FolderStatsList none;
    const FolderStatsList& folders = list ? *list : none;

    const wxString title = "Main report of OST/PST folder(s) details created at " +
                           wxDateTime::Now().Format("%H:%M:%S %d/%m/%Y ");
    excel.NewWorkbook();
    excel.SelectWorksheet(1);
    excel.SetSheetName("Main Report");
    TitleBlock(excel, 1, 17, title);
    HeaderRow(excel, 4, 1,
              {"S No", "Folder Name", "Total Item Count", "Total Item Size", "Item's Type", "Number of Read Item",
               "Number of Unread Item", "Total Attachment Count", "Embedded Attachment Count",
               "Shortcut Attachment Count", "Total Attachment Size"});
    excel.SaveAs(wxString::FromUTF8(draft), true, kFormatOmitted);
    excel.Save();

    const NotReadIndex notReadOf(notRead);
    int n = 0;
    for (const auto& folder : folders)
        SummaryRow(excel, ++n, *folder, fileName, notReadOf.Find(*folder) != nullptr);
    if (notRead && !notRead->empty())
        NotReadRows(excel, n, *notRead);
    excel.Save();

    int i = 0;
    for (const auto& folder : folders) {
        // Without its own sheet the folder would be written over the last one: the report fails
        // and a file already at the path stays as it was.
        if (excel.AddWorksheet() <= 0) {
            std::remove(draft.c_str());
            return false;
        }
        DetailSheet(excel, ++i, *folder, notReadOf.Find(*folder));
    }

    // What the draft's saves missed, the target's save writes: only it counts.
    const bool complete = excel.SaveAs(path, true, kFormatOmitted);
    std::remove(draft.c_str());
    excel.SelectWorksheet(excel.GetWorksheetCount());
    return complete;
}
