#include "html_report_writer.h"

#include "platform/shell/shell.h"
#include "report/unicode_stdio_file.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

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

// Appends the first length characters of text with "&", "<" and ">" escaped.
void AppendEscaped(wxString& out, const wxString& text, size_t length = wxString::npos)
{
    length = std::min(length, text.length());
    out.reserve(out.length() + length);
    auto c = text.begin();
    for (size_t k = 0; k < length; ++k, ++c) {
        if (*c == '&')
            out += "&amp;";
        else if (*c == '<')
            out += "&lt;";
        else if (*c == '>')
            out += "&gt;";
        else
            out += *c;
    }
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

// The pieces of the report go to the file through a buffer of bounded size: the file writes
// each text it is handed at once, and a row is many pieces. No piece is copied whole into
// another first, so a row of long folder paths costs the buffer and the path, not copies of
// the row. The first failure stops the rest.
class PieceWriter {
public:
    explicit PieceWriter(CUnicodeStdioFile& file) : m_file(file) {}
    void operator()(const wxString& piece)
    {
        m_buffer += piece;
        Spill();
    }
    void operator()(const char* piece)
    {
        m_buffer += piece;
        Spill();
    }
    // The first length characters of text, escaped.
    void Escaped(const wxString& text, size_t length = wxString::npos)
    {
        AppendEscaped(m_buffer, text, length);
        Spill();
    }
    void Cell(const wxString& text)
    {
        m_buffer += "<TD>";
        Escaped(text);
        m_buffer += "</TD>\n";
    }
    // A table row of these cells.
    void Row(std::initializer_list<wxString> cells, const char* start = "<TR>")
    {
        m_buffer += start;
        for (const wxString& cell : cells)
            Cell(cell);
        operator()("</TR>\n");
    }
    // Writes what the buffer holds; true when every piece was written.
    bool Finish()
    {
        WriteOut();
        return m_ok;
    }

private:
    static constexpr size_t kBufferChars = 64 * 1024;
    void Spill()
    {
        if (m_buffer.length() >= kBufferChars)
            WriteOut();
    }
    void WriteOut()
    {
        if (m_ok && !m_buffer.empty())
            m_ok = m_file.WriteString(m_buffer);
        m_buffer.clear();
    }

    CUnicodeStdioFile& m_file;
    wxString m_buffer;
    bool m_ok = true;
};

// A folder not read in full is set apart: its figures are lower than the store's.
const char kPartialRowStart[] = "<TR BGCOLOR=#FFE0C0>";

void SummaryRow(PieceWriter& write, const CFolderStats& folder, int n, bool partial)
{
    write.Row({Number(n), folder.GetFolderName(), folder.GetItemCountText(), folder.GetTotalSizeText(),
               FormatItemTypeText(folder), folder.GetReadCountText(), folder.GetUnreadCountText(),
               folder.GetAttachmentCountText(), folder.GetEmbeddedCountText(), folder.GetShortcutCountText(),
               folder.GetAttachmentSizeText()},
              partial ? kPartialRowStart : "<TR>");
}

void FolderHeading(PieceWriter& write, const CFolderStats& folder, int n)
{
    const wxString name = folder.GetFolderName();
    size_t shown = name.length();
    while (shown > 0 && name[shown - 1] == '\\')
        --shown;
    write("</script><font size=-1><H2>Report of Folder \"");
    write.Escaped(name, shown);
    write("\" of S.No. \"" + Number(n) + "\"");
}

void WriteFolderSection(PieceWriter& write, const CFolderStats& folder, int n, const FolderNotRead* notRead)
{
    write(kTableEnd);
    FolderHeading(write, folder, n);
    if (notRead) {
        write("<P><FONT COLOR=#B00000><B>This folder was not read in full: ");
        write.Escaped(NotReadReasonText(*notRead));
        write("</B></FONT></P>\n");
    }
    write("<H2>Sender Name List");
    write(kSenderHeader);
    ForEachNumbered(folder.GetSenderList(), [&](const CSenderStats& s, int position) {
        write.Row({Number(position), s.GetSenderName(), s.GetSenderEmail(), s.GetMailCountText(), s.GetMailSizeText(),
                   s.GetAttachmentCountText(), s.GetAttachmentSizeText()});
    });
    write(kTableEnd);
    write("Attachment Type List");
    write(kAttachmentTypeHeader);
    ForEachNumbered(folder.GetAttachmentTypeList(), [&](const CAttachmentTypeStats& t, int position) {
        write.Row({Number(position), t.GetTypeName(), t.GetCountText(), t.GetTotalSizeText()});
    });
}

} // namespace

void CHtmlReportWriter::AppendHtmlCell(wxString& row, const wxString& text)
{
    row += "<TD>";
    AppendEscaped(row, text);
    row += "</TD>\n";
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
        const NotReadIndex notReadOf(notRead);
        ForEachNumbered(list, [&](const CFolderStats& folder, int n) {
            SummaryRow(write, folder, n, notReadOf.Find(folder) != nullptr);
        });
        write(kTableEnd);
        if (notRead && !notRead->empty()) {
            write(kNotReadHeader);
            for (const FolderNotRead& folder : *notRead)
                write.Row({NotReadFolderText(folder), NotReadReasonText(folder)});
            write(kTableEnd);
        }
        ForEachNumbered(list, [&](const CFolderStats& folder, int n) {
            WriteFolderSection(write, folder, n, notReadOf.Find(folder));
        });
        write(kTableEnd);
        ok = write.Finish() && file.Flush();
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
