/*
 * Turns the runner's command line into Options, the tree loader's output into folder selections,
 * and the report job's grid and caption into text. Run sets the order: it checks the target file,
 * loads the store tree into a FolderListing and TreeLists, and prints the stores and folders left
 * out. It then writes folders and period into app.m_taskInfo and runs the job with a PrintingGrid
 * and a PrintingDialog as sinks. PrintingGrid keeps only its newest row, so each row is printed
 * once AddRow or the dialog's end moves past it. FolderListing hands out node addresses as tree
 * handles, and SelectFolders rebuilds display paths from them.
 */
#include "tools/runner_support.h"

#include "app/report_app.h"

#include <wx/datetime.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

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
    // The length test refuses any text that is not exactly ten characters before parsing, and end
    // must reach the text's end so nothing may trail the date.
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
        // Only --range takes two values; this count serves both the bounds test and the skip at
        // the loop's end.
        const size_t values = option == "--range" ? 2 : 1;
        if (option != "--profile" && option != "--folder" && option != "--period" && option != "--range" &&
            option != "--html" && option != "--xlsx") {
            error = "unknown option: " + option;
            return std::nullopt;
        }
        // For example, with two arguments and --range at index 0, its second value would be at
        // index 2, and 0 + 2 >= 2 refuses it.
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
            // Any --range turns predefined periods off, so the check after the loop catches
            // --period with --range in either order.
            options.usePredefined = false;
            options.startDates.Add(value);
            options.endDates.Add(end);
        } else {
            // A later --html or --xlsx overwrites the output, but the counter still rises, so the
            // check after the loop refuses two outputs.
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
    const Node* up = static_cast<const Node*>(parent);
    // The path length is the parent's plus the name plus one backslash: a root "Mailbox" gives 8,
    // and its child "Inbox" gives 8 + 6 = 14, the length of "Mailbox\Inbox\".
    m_nodes.push_back(Node{text, up, (up ? up->pathLength : 0) + text.length() + 1});
    // push_back on a deque leaves earlier elements where they are, so every handle given out stays
    // valid while the listing lives.
    return &m_nodes.back();
}

wxString FolderListing::DisplayPath(TreeItemHandle item)
{
    const Node* node = static_cast<const Node*>(item);
    std::vector<const Node*> levels;
    // This collects the chain from the item up to its root; it is walked in reverse so the store's
    // name comes first.
    for (const Node* n = node; n; n = n->parent)
        levels.push_back(n);
    wxString path;
    // pathLength is the exact final length, so the appends below do not reallocate.
    path.reserve(node->pathLength);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        path += (*level)->name;
        path += '\\';
    }
    return path;
}

namespace {

size_t PathHash(const wxString& path)
{
    // The hash is taken over the wide characters, the same form for listed and given paths, so
    // equal paths hash equally.
    return std::hash<std::wstring_view>{}(std::wstring_view(path.wc_str(), path.length()));
}

} // namespace

void SelectFolders(const wxArrayString& folders, const TreeLists& lists, CTaskInfo& settings)
{
    // All three arrays are cleared together so they stay parallel, one entry per selected folder.
    settings.m_arrFolderPaths.clear();
    settings.m_arrStoreIds.clear();
    settings.m_arrEntryIds.clear();
    auto add = [&](const wxString& path, const wxString& storeId, const wxString& entryId) {
        settings.m_arrFolderPaths.Add(path);
        settings.m_arrStoreIds.Add(storeId);
        settings.m_arrEntryIds.Add(entryId);
    };
    // With no paths given, every listed item is taken in tree order with its own store and entry
    // IDs.
    if (folders.empty()) {
        for (size_t k = 0; k < lists.items.size(); ++k)
            add(FolderListing::DisplayPath(lists.items[k]), lists.storeIds[k], lists.entryIds[k]);
        return;
    }
    // Each listed path built once, for an index by its hash and by its store's name: the paths
    // are not kept, and a scan of the list for every path given would grow with the product.
    std::vector<std::pair<size_t, size_t>> byHash; // (hash of the path, item), sorted
    // One entry is made per listed item, including duplicates of the same path.
    byHash.reserve(lists.items.size());
    std::map<wxString, size_t> firstOfStore; // the first item of each store part with a store ID
    for (size_t k = 0; k < lists.items.size(); ++k) {
        const wxString listed = FolderListing::DisplayPath(lists.items[k]);
        byHash.emplace_back(PathHash(listed), k);
        if (!lists.storeIds[k].empty())
            firstOfStore.emplace(GetStorePart(listed), k);
    }
    // Pairs sort by hash, then by item index, so equal hashes lie together in list order, and
    // lower_bound with index 0 finds the first of them.
    std::sort(byHash.begin(), byHash.end());
    for (wxString path : folders) {
        // path is a copy for each iteration, so adding the backslash leaves the caller's array
        // unchanged.
        if (!path.EndsWith("\\"))
            path += "\\";
        const size_t hash = PathHash(path);
        // The first listed item of that path takes its IDs; else the path keeps the store ID of
        // the first item of its store, if any.
        auto same = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(hash, size_t{0}));
        // Different paths can share a hash, so each candidate's path is rebuilt and compared in
        // full; only the candidates with the same hash are rebuilt.
        for (; same != byHash.end() && same->first == hash; ++same)
            if (FolderListing::DisplayPath(lists.items[same->second]) == path)
                break;
        // same still has this hash only if the loop broke on a match; if the run ran out, the
        // store lookup is used instead.
        if (same != byHash.end() && same->first == hash) {
            add(path, lists.storeIds[same->second], lists.entryIds[same->second]);
        } else {
            const auto store = firstOfStore.find(GetStorePart(path));
            // If the path is not listed, its entry ID stays empty, and its store ID is empty too
            // when no listed store has that store part.
            add(path, store == firstOfStore.end() ? wxString() : lists.storeIds[store->second], wxString());
        }
    }
}

void SelectPeriod(const Options& options, CTaskInfo& settings)
{
    CTimePeriod& period = settings.m_timePeriod;
    // The boolean is stored as 1 or 0.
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
        // C0 codes map to U+2400 plus the code, so a tab (0x09) becomes U+2409 and NUL becomes
        // U+2400; DEL alone maps to U+2421.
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

// The runner's label of a tree-fill problem.
const char* ProblemLabel(const ReadProblem& problem)
{
    // Every kind not named here gets the label of a folder not read in full.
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
        // The file is quoted and printed only when the problem names one.
        const wxString file = p.storeFile.empty() ? wxString() : "'" + p.storeFile + "': ";
        // A left-out store prints its cause as given, with a folder path only if it has one; every
        // other kind always prints the folder path and ProblemSentence.
        if (p.kind == ReadProblem::Kind::StoreLeftOut)
            PrintLine(err, ProblemLabel(p), file + (p.folderPath.empty() ? wxString() : p.folderPath + ": ") + p.cause);
        else
            PrintLine(err, ProblemLabel(p), file + p.folderPath + ": " + ProblemSentence(p));
    }
}

} // namespace

int Run(CReportApp& app, const Options& options, std::FILE* out, std::FILE* err)
{
    // An unusable target stops the run before any store is opened, with exit status 2.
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
        // The logon failure, when there is one, is added after a colon.
        const wxString reason = problems.logonFailure.empty() ? wxString() : ": " + problems.logonFailure;
        std::fprintf(err, "report-runner: the stores of the profile cannot be listed%s\n",
                     static_cast<const char*>(reason.utf8_str()));
        return 2;
    }
    PrintProblems(err, problems.leftOutStores);
    PrintProblems(err, problems.unlistedFolders);
    // This must follow LoadStoreTree, since the lists and the listing's handles are filled there.
    SelectFolders(options.folders, lists, app.m_taskInfo);
    SelectPeriod(options, app.m_taskInfo);

    PrintingGrid grid(out);
    PrintingDialog dialog(grid);
    // Any stop request is cleared before the job starts.
    app.SetStop(false);
    app.GenerateReport(&grid, nullptr, nullptr, &dialog, options.output, options.html);
    // This prints a row left unprinted if the job ended without PostReportDone; if it was already
    // printed, m_unprinted is false and only a flush happens.
    grid.Flush();
    bool everyFolderRead = true;
    app.ForEachFolderNotRead([&](const wxString& line) {
        PrintLine(err, "folder not read in full", line);
        everyFolderRead = false;
    });
    // The caption comes after every row, as the last line on out.
    std::fprintf(out, "%s\n", static_cast<const char*>(dialog.Caption().utf8_str()));
    std::fflush(out);
    // Exit 1 means no report was written; 3 means it was written but something was left out or not
    // read in full; 0 means complete.
    if (!app.WasReportWritten())
        return 1;
    const bool complete =
        problems.leftOutStores.empty() && problems.unlistedFolders.empty() && everyFolderRead;
    return complete ? 0 : 3;
}

int PrintingGrid::GetColumnCount() const
{
    return report_grid::ColumnCount;
}

GridRowHandle PrintingGrid::AddRow(int columnCount)
{
    // Starting a row prints the previous one first, so a row is printed once the job has moved on
    // to the next.
    Flush();
    m_row.assign(static_cast<size_t>(columnCount), wxString());
    m_unprinted = true;
    // The handle is the row's index among all rows added.
    return static_cast<GridRowHandle>(m_rows++);
}

void PrintingGrid::SetItemText(GridRowHandle row, int column, const wxString& text)
{
    const size_t index = static_cast<size_t>(row);
    if (index >= m_rows)
        throw std::out_of_range("no such row");
    // Text for an earlier, printed row is dropped without error; an index never added throws, and
    // so does a column outside the row through at().
    if (index + 1 == m_rows && m_unprinted)
        m_row.at(static_cast<size_t>(column)) = text;
}

void PrintingGrid::SetItemValue(GridRowHandle row, int column, std::int32_t value)
{
    SetItemText(row, column, wxString::Format("%d", value));
}

void PrintingGrid::Flush()
{
    if (m_unprinted) {
        // Cells are joined by tabs, and VisibleControls turns a tab inside a cell into a picture
        // so it cannot split a column.
        for (size_t c = 0; c < m_row.size(); ++c) {
            if (c)
                std::fputc('\t', m_out);
            std::fputs(VisibleControls(m_row[c]).utf8_str(), m_out);
        }
        std::fputc('\n', m_out);
        m_unprinted = false;
        m_row.clear();
    }
    // The stream is flushed on every call, even when there is no row to print.
    std::fflush(m_out);
}

} // namespace runner
