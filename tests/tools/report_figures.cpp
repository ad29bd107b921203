/*
 * Works out a folder's summary figures from a store model and reads the same figures back out of
 * an HTML report file, so that tests can compare the two. Expected counts a folder's items and
 * attachments in one pass, and ExpectedFolders recurses through subfolders to key each one by its
 * display path. On the report side, HtmlText decodes the file from UTF-16LE after a two-byte
 * prefix, TableRows cuts a table into the texts of its cells, and HtmlSummary and HtmlNotRead keep
 * the rows they need.
 */
#include "tests/tools/report_figures.h"

#include "store/folder_stats.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

using namespace model;

namespace report_figures {

namespace {

std::string TypeName(const std::string& messageClass)
{
    // The class is compared upper-cased, so "ipm.task" counts as Task. Any class not listed here,
    // including a longer one such as "IPM.Task.Extra", counts as Email.
    std::string upper = messageClass;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "IPM.ACTIVITY" || upper == "IPM.JOURNAL")
        return "Journal";
    if (upper == "IPM.STICKYNOTE")
        return "StickyNote";
    if (upper == "IPM.CONTACT")
        return "Contact";
    if (upper == "IPM.APPOINTMENT")
        return "Appointment";
    if (upper == "IPM.TASK")
        return "Task";
    return "Email";
}

std::string Unescape(std::string text)
{
    // "&amp;" is replaced last, so the text "&amp;lt;" ends as "&lt;" rather than "<".
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        // Each search resumes past the text just put in, so a replacement is never scanned again.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

Figures Expected(const FolderModel& folder)
{
    uint64_t size = 0;
    uint64_t attachmentSize = 0;
    int read = 0;
    int attachments = 0;
    int embedded = 0;
    int shortcuts = 0;
    // A vector searched in order keeps the types in the order items first show them, for example
    // "Email (3) , Task (1)".
    std::vector<std::pair<std::string, int>> types;
    for (const ItemModel& item : folder.items) {
        size += static_cast<uint64_t>(static_cast<int64_t>(item.Size()));
        read += item.IsRead() ? 1 : 0;
        const std::string type = TypeName(item.MessageClass());
        auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.first == type; });
        if (it == types.end())
            types.emplace_back(type, 1);
        else
            ++it->second;
        for (const AttachmentModel& a : item.attachments) {
            ++attachments;
            attachmentSize += static_cast<uint64_t>(static_cast<int64_t>(a.Size()));
            const AttachMethod method = a.Method();
            embedded += method == AttachMethod::EmbeddedMessage ? 1 : 0;
            // Each of the three by-reference methods counts as a shortcut; an embedded message is
            // counted separately above.
            shortcuts += method == AttachMethod::ByReference || method == AttachMethod::ByReferenceResolve ||
                                 method == AttachMethod::ByReferenceOnly
                             ? 1
                             : 0;
        }
    }
    std::string typeText;
    for (const auto& [name, count] : types)
        typeText += (typeText.empty() ? "" : " , ") + name + " (" + std::to_string(count) + ")";
    const int items = static_cast<int>(folder.items.size());
    // The nine texts follow the order of the Column enum, and unread is the item count minus read.
    return {std::to_string(items),
            FormatSizeText(size).utf8_string(),
            typeText,
            std::to_string(read),
            std::to_string(items - read),
            std::to_string(attachments),
            std::to_string(embedded),
            std::to_string(shortcuts),
            FormatSizeText(attachmentSize).utf8_string()};
}

void ExpectedFolders(const FolderModel& folder, const std::string& path, std::map<std::string, Figures>& out)
{
    for (const FolderModel& sub : folder.subfolders) {
        // A subfolder "Inbox" under the path "Store\" is keyed "Store\Inbox\". The folder passed
        // in is never added itself.
        const std::string subPath = path + sub.name + "\\";
        out[subPath] = Expected(sub);
        ExpectedFolders(sub, subPath, out);
    }
}

namespace {

std::string HtmlText(const std::string& reportPath)
{
    std::ifstream in(reportPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file or one shorter than two bytes gives empty text. Otherwise the first two bytes
    // are skipped and the rest is read as UTF-16LE.
    if (bytes.size() < 2)
        return {};
    return wxString(bytes.data() + 2, wxMBConvUTF16LE(), bytes.size() - 2).utf8_string();
}

// The data rows of the table that starts at `from`, each as its cells' texts.
std::vector<std::vector<std::string>> TableRows(const std::string& text, size_t from)
{
    // If the closing tag is absent, find gives npos and the table runs to the end of the text.
    const std::string table = text.substr(from, text.find("</TABLE BORDER=1>", from) - from);
    std::vector<std::vector<std::string>> rows;
    // A data row's first cell follows its tag at once; a row set apart carries attributes.
    for (size_t row = table.find("<TR"); row != std::string::npos; row = table.find("<TR", row + 1)) {
        // A row whose tag is not followed at once by "<TD>" is not taken as a data row.
        if (table.compare(table.find('>', row) + 1, 4, "<TD>") != 0)
            continue;
        const size_t end = table.find("</TR>", row);
        std::vector<std::string>& cells = rows.emplace_back();
        // Cells are collected only up to this row's "</TR>".
        for (size_t cell = table.find("<TD>", row); cell < end; cell = table.find("<TD>", cell + 1)) {
            const size_t close = table.find("</TD>", cell);
            cells.push_back(Unescape(table.substr(cell + 4, close - cell - 4)));
        }
    }
    return rows;
}

} // namespace

std::map<std::string, Figures> HtmlSummary(const std::string& reportPath)
{
    std::map<std::string, Figures> rows;
    // Only rows with 11 cells are kept. Cell 1 is the folder path, and cells 2 to 10 are the nine
    // figures.
    for (const std::vector<std::string>& cells : TableRows(HtmlText(reportPath), 0))
        if (cells.size() == 11)
            rows[cells[1]] = Figures(cells.begin() + 2, cells.end());
    return rows;
}

std::optional<std::vector<NotRead>> HtmlNotRead(const std::string& reportPath)
{
    const std::string text = HtmlText(reportPath);
    // The list is the first table after this heading, so TableRows starts its search there.
    const size_t list = text.find("<H3>Folders not read in full</H3>");
    if (list == std::string::npos)
        return std::nullopt;
    std::vector<NotRead> folders;
    for (const std::vector<std::string>& cells : TableRows(text, list))
        folders.push_back({cells.at(0), cells.at(1)});
    return folders;
}

std::string HtmlReportText(const std::string& reportPath)
{
    return HtmlText(reportPath);
}

} // namespace report_figures
