#include "html_report_writer.h"

#include "platform/shell/shell.h"
#include "report/unicode_stdio_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char kTableEnd[] = "</TABLE BORDER=1>\n";

const char kSummaryHeader[] = "<TABLE BORDER=1>\n<TR>\n<TH>S.No</TH>\n<TH>Folder Name</TH>\n"
                              "<TH>Total Item Count</TH>\n<TH>Total Item Size</TH>\n<TH>Item's Type</TH>\n"
                              "<TH>Number of Read Item</TH>\n<TH>Number of unread Item</TH>\n"
                              "<TH>Total Attachment Count</TH>\n<TH>Embedded Attachment Count</TH>\n"
                              "<TH>Shortcut Attachment Count</TH>\n<TH>Total Attachment Size</TH>\n";

const char kNotReadHeader[] = "<H3>Folders not read in full</H3>\n<TABLE BORDER=1>\n<TR>\n<TH>Folder Name</TH>\n"
                              "<TH>Reason</TH>\n";

const char kSenderHeader[] = "<TABLE BORDER=1>\n<TR>\n<TH>S.No</TH>\n<TH>Sender Name</TH>\n<TH>Sender Email</TH>\n"
                             "<TH>Total Mails</TH>\n<TH>Total Mail Size</TH>\n<TH>Attachment Count</TH>\n"
                             "<TH>Attachment Size</TH>\n";

const char kAttachmentTypeHeader[] = "<TABLE BORDER=1>\n<TR>\n<TH>S.No</TH>\n<TH>Attachment Type Name</TH>\n"
                                     "<TH>Attachment Type Count</TH>\n<TH>Total Attachment Type size</TH>\n";

wxString EscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Visits the records of a list with their positions counted from 1; an empty entry is skipped
// but keeps its number, so the rows after it show their list positions.
template <class List, class Visit>
void ForEachNumbered(const List* list, Visit visit)
{
    if (!list)
        return;
    int position = 0;
    for (const auto& record : *list) {
        ++position;
        if (record)
            visit(*record, position);
    }
}

wxString Number(int n)
{
    return wxString::Format("%d", n);
}

wxString DataRow(const std::vector<wxString>& cells)
{
    wxString row = "<TR>";
    for (const wxString& cell : cells)
        CHtmlReportWriter::AppendHtmlCell(row, cell);
    return row + "</TR>\n";
}

// A folder not read in full is set apart: its figures are lower than the store's.
const char kPartialRowStart[] = "<TR BGCOLOR=#FFE0C0>";

wxString SummaryRow(const CFolderStats& folder, int n, bool partial)
{
    wxString row = DataRow({Number(n), folder.GetFolderName(), folder.GetItemCountText(), folder.GetTotalSizeText(),
                    FormatItemTypeText(folder), folder.GetReadCountText(), folder.GetUnreadCountText(),
                    folder.GetAttachmentCountText(), folder.GetEmbeddedCountText(), folder.GetShortcutCountText(),
                    folder.GetAttachmentSizeText()});
    if (partial)
        row.replace(0, 4, kPartialRowStart);
    return row;
}

wxString FolderHeading(const CFolderStats& folder, int n)
{
    wxString name = folder.GetFolderName();
    while (name.EndsWith("\\"))
        name.RemoveLast();
    return "</script><font size=-1><H2>Report of Folder \"" + EscapeHtml(name) + "\" of S.No. \"" + Number(n) + "\"";
}

// One piece after another; the first failure stops the rest.
class PieceWriter {
public:
    explicit PieceWriter(CUnicodeStdioFile& file) : m_file(file) {}
    void operator()(const wxString& piece)
    {
        if (m_ok)
            m_ok = m_file.WriteString(piece);
    }
    bool Ok() const { return m_ok; }

private:
    CUnicodeStdioFile& m_file;
    bool m_ok = true;
};

void WriteFolderSection(PieceWriter& write, const CFolderStats& folder, int n, const FolderNotRead* notRead)
{
    write(kTableEnd);
    write(FolderHeading(folder, n));
    if (notRead)
        write("<P><FONT COLOR=#B00000><B>This folder was not read in full: " + EscapeHtml(NotReadReasonText(*notRead)) +
              "</B></FONT></P>\n");
    write("<H2>Sender Name List");
    write(kSenderHeader);
    ForEachNumbered(folder.GetSenderList(), [&](const CSenderStats& s, int position) {
        write(DataRow({Number(position), s.GetSenderName(), s.GetSenderEmail(), s.GetMailCountText(),
                       s.GetMailSizeText(), s.GetAttachmentCountText(), s.GetAttachmentSizeText()}));
    });
    write(kTableEnd);
    write("Attachment Type List");
    write(kAttachmentTypeHeader);
    ForEachNumbered(folder.GetAttachmentTypeList(), [&](const CAttachmentTypeStats& t, int position) {
        write(DataRow({Number(position), t.GetTypeName(), t.GetCountText(), t.GetTotalSizeText()}));
    });
}

} // namespace

void CHtmlReportWriter::AppendHtmlCell(wxString& row, const wxString& text)
{
    row += "<TD>" + EscapeHtml(text) + "</TD>\n";
}

bool CHtmlReportWriter::WriteHtmlReport(const wxString& path, const FolderStatsList* list,
                                        const FoldersNotRead* notRead) const
{
    const std::string target = path.utf8_string();
    std::string temp;
    const int fd = shell::CreateFileBeside(target, temp);
    if (fd < 0)
        return false;
    ::close(fd);

    CUnicodeStdioFile file;
    bool ok = file.Open(wxString::FromUTF8(temp), CUnicodeStdioFile::modeCreate | CUnicodeStdioFile::modeWrite |
                                                      CUnicodeStdioFile::typeText);
    if (ok) {
        PieceWriter write(file);
        write("<H2><u>Main report of OST/PST folder(s) details created at " +
              m_clock().Format("%H:%M:%S %d/%m/%Y ") + "</u></H2>\n");
        write(kSummaryHeader);
        ForEachNumbered(list, [&](const CFolderStats& folder, int n) {
            write(SummaryRow(folder, n, FindNotRead(notRead, folder) != nullptr));
        });
        write(kTableEnd);
        if (notRead && !notRead->empty()) {
            write(kNotReadHeader);
            for (const FolderNotRead& folder : *notRead)
                write(DataRow({NotReadFolderText(folder), NotReadReasonText(folder)}));
            write(kTableEnd);
        }
        ForEachNumbered(list, [&](const CFolderStats& folder, int n) {
            WriteFolderSection(write, folder, n, FindNotRead(notRead, folder));
        });
        write(kTableEnd);
        ok = write.Ok() && file.Flush();
    }
    ok = file.Close() && ok;
    // Only a whole report takes the name; an earlier one stays until then.
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    shell::OpenFileWithDesktop(target);
    return true;
}
