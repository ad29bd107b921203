#include "tools/runner_support.h"

#include "app/report_app.h"

#include <wx/datetime.h>

#include <algorithm>

namespace runner {

const char kUsage[] =
    "usage: report-runner [--profile FILE] [--folder PATH]... [--period N | --range START END...]\n"
    "                     (--html FILE | --xlsx FILE)\n"
    "  --profile FILE     the store files to report on (default: $PELMARINE_PROFILE, then\n"
    "                     ~/.config/pelmarine/profile)\n"
    "  --folder PATH      a folder display path such as 'Mailbox\\Inbox\\'; repeat for more;\n"
    "                     default: every folder of every store\n"
    "  --period N         predefined period 0-10 (0, the default: every item)\n"
    "  --range START END  items dated from START to END (YYYY-MM-DD); repeat for more ranges\n"
    "  --html FILE        write the HTML report\n"
    "  --xlsx FILE        write the workbook\n"
    "Prints each finished grid row (cells separated by tabs) and then the final caption.\n";

namespace {

bool IsDate(const wxString& text)
{
    wxDateTime date;
    wxString::const_iterator end;
    return text.length() == 10 && date.ParseFormat(text, "%Y-%m-%d", &end) && end == text.end();
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<wxString>& args, wxString& error)
{
    Options options;
    bool periodGiven = false;
    int outputs = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const wxString& option = args[i];
        const size_t values = option == "--range" ? 2 : 1;
        if (option != "--profile" && option != "--folder" && option != "--period" && option != "--range" &&
            option != "--html" && option != "--xlsx") {
            error = "unknown option: " + option;
            return std::nullopt;
        }
        if (i + values >= args.size()) {
            error = option + " needs " + (values == 2 ? "two values" : "a value");
            return std::nullopt;
        }
        const wxString& value = args[i + 1];
        if (option == "--profile") {
            options.profile = value;
        } else if (option == "--folder") {
            options.folders.Add(value);
        } else if (option == "--period") {
            long period = -1;
            if (!value.ToLong(&period) || period < 0 || period > 10) {
                error = "--period takes a number from 0 to 10, not " + value;
                return std::nullopt;
            }
            options.period = static_cast<int>(period);
            periodGiven = true;
        } else if (option == "--range") {
            const wxString& end = args[i + 2];
            if (!IsDate(value) || !IsDate(end)) {
                error = "--range takes two dates as YYYY-MM-DD, not " + value + " " + end;
                return std::nullopt;
            }
            options.usePredefined = false;
            options.startDates.Add(value);
            options.endDates.Add(end);
        } else {
            options.output = value;
            options.html = option == "--html";
            ++outputs;
        }
        i += values;
    }
    if (periodGiven && !options.usePredefined) {
        error = "--period and --range exclude each other";
        return std::nullopt;
    }
    if (outputs != 1) {
        error = "give one of --html FILE and --xlsx FILE";
        return std::nullopt;
    }
    return options;
}

TreeItemHandle FolderListing::InsertItem(const wxString& text, int, TreeItemHandle parent)
{
    const wxString prefix = parent ? DisplayPath(parent) : wxString();
    m_nodes.push_back(Node{prefix + text + "\\"});
    return &m_nodes.back();
}

const wxString& FolderListing::DisplayPath(TreeItemHandle item)
{
    return static_cast<const Node*>(item)->path;
}

void SelectFolders(const wxArrayString& folders, const TreeLists& lists, CTaskInfo& settings)
{
    settings.m_arrFolderPaths.clear();
    settings.m_arrStoreIds.clear();
    settings.m_arrEntryIds.clear();
    auto add = [&](const wxString& path, const wxString& storeId, const wxString& entryId) {
        settings.m_arrFolderPaths.Add(path);
        settings.m_arrStoreIds.Add(storeId);
        settings.m_arrEntryIds.Add(entryId);
    };
    if (folders.empty()) {
        for (size_t k = 0; k < lists.items.size(); ++k)
            add(FolderListing::DisplayPath(lists.items[k]), lists.storeIds[k], lists.entryIds[k]);
        return;
    }
    for (wxString path : folders) {
        if (!path.EndsWith("\\"))
            path += "\\";
        wxString storeId;
        wxString entryId;
        for (size_t k = 0; k < lists.items.size(); ++k) {
            const wxString& listed = FolderListing::DisplayPath(lists.items[k]);
            if (listed == path) {
                storeId = lists.storeIds[k];
                entryId = lists.entryIds[k];
                break;
            }
            if (storeId.empty() && GetStorePart(listed) == GetStorePart(path))
                storeId = lists.storeIds[k];
        }
        add(path, storeId, entryId);
    }
}

void SelectPeriod(const Options& options, CTaskInfo& settings)
{
    CTimePeriod& period = settings.m_timePeriod;
    period.m_bUsePredefined = options.usePredefined ? 1 : 0;
    period.m_nPeriod = options.period;
    period.m_arrStartDates = options.startDates;
    period.m_arrEndDates = options.endDates;
}

wxString VisibleControls(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text) {
        const wxUniChar::value_type v = c.GetValue();
        if (v < 0x20)
            out += wxUniChar(0x2400 + v);
        else if (v == 0x7F)
            out += wxUniChar(0x2421);
        else
            out += c;
    }
    return out;
}

namespace {

void PrintLine(std::FILE* err, const char* what, const wxString& line)
{
    std::fprintf(err, "report-runner: %s: %s\n", what, static_cast<const char*>(VisibleControls(line).utf8_str()));
}

void PrintLines(std::FILE* err, const char* what, const wxArrayString& lines)
{
    for (const wxString& line : lines)
        PrintLine(err, what, line);
}

// The runner's label of a tree-fill problem.
const char* ProblemLabel(const ReadProblem& problem)
{
    switch (problem.kind) {
    case ReadProblem::Kind::StoreLeftOut: return "store left out";
    case ReadProblem::Kind::ListCut: return "folders not listed";
    case ReadProblem::Kind::ListThroughDamage: return "read through a damaged part";
    default: return "folders not read in full";
    }
}

// One line per problem: its file once (when the server names it), its folder, what and why.
void PrintProblems(std::FILE* err, const ReadProblems& problems)
{
    for (const ReadProblem& p : problems) {
        const wxString file = p.storeFile.empty() ? wxString() : "'" + p.storeFile + "': ";
        if (p.kind == ReadProblem::Kind::StoreLeftOut)
            PrintLine(err, ProblemLabel(p), file + (p.folderPath.empty() ? wxString() : p.folderPath + ": ") + p.cause);
        else
            PrintLine(err, ProblemLabel(p), file + p.folderPath + ": " + ProblemSentence(p));
    }
}

} // namespace

int Run(CReportApp& app, const Options& options, std::FILE* out, std::FILE* err)
{
    if (const wxString refusal = app.ReportTargetProblem(options.output, options.html); !refusal.empty()) {
        std::fprintf(err, "report-runner: %s; no report is written over it\n",
                     static_cast<const char*>(refusal.utf8_str()));
        return 2;
    }
    FolderListing listing;
    TreeLists lists;
    CReportApp::StoreTreeProblems problems;
    if (!app.LoadStoreTree(&listing, &lists.storeNames, &lists.storeIds, &lists.entryIds, &lists.items,
                           &problems)) {
        const wxString reason = problems.logonFailure.empty() ? wxString() : ": " + problems.logonFailure;
        std::fprintf(err, "report-runner: the stores of the profile cannot be listed%s\n",
                     static_cast<const char*>(reason.utf8_str()));
        return 2;
    }
    PrintProblems(err, problems.leftOutStores);
    PrintProblems(err, problems.unlistedFolders);
    SelectFolders(options.folders, lists, app.m_taskInfo);
    SelectPeriod(options, app.m_taskInfo);

    PrintingGrid grid(out);
    PrintingDialog dialog(grid);
    app.SetStop(false);
    app.GenerateReport(&grid, nullptr, nullptr, &dialog, options.output, options.html);
    grid.Flush();
    PrintLines(err, "folder not read in full", app.GetFoldersNotRead());
    std::fprintf(out, "%s\n", static_cast<const char*>(dialog.Caption().utf8_str()));
    std::fflush(out);
    if (!app.WasReportWritten())
        return 1;
    const bool complete =
        problems.leftOutStores.empty() && problems.unlistedFolders.empty() && app.GetFoldersNotRead().empty();
    return complete ? 0 : 3;
}

int PrintingGrid::GetColumnCount() const
{
    return report_grid::ColumnCount;
}

GridRowHandle PrintingGrid::AddRow(int columnCount)
{
    Flush();
    m_rows.emplace_back(static_cast<size_t>(columnCount));
    return static_cast<GridRowHandle>(m_rows.size() - 1);
}

void PrintingGrid::SetItemText(GridRowHandle row, int column, const wxString& text)
{
    m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
}

void PrintingGrid::SetItemValue(GridRowHandle row, int column, std::int32_t value)
{
    SetItemText(row, column, wxString::Format("%d", value));
}

void PrintingGrid::Flush()
{
    for (; m_printed < m_rows.size(); ++m_printed) {
        const std::vector<wxString>& cells = m_rows[m_printed];
        wxString line;
        for (size_t c = 0; c < cells.size(); ++c)
            line += (c ? "\t" : "") + VisibleControls(cells[c]);
        std::fprintf(m_out, "%s\n", static_cast<const char*>(line.utf8_str()));
    }
    std::fflush(m_out);
}

} // namespace runner
