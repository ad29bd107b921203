// Times the Excel report writer on the spreadsheet server against the HTML report of the same
// folders, and what the writer's saves cost on their own. The writer saves after every detail
// sheet, so each save has a larger workbook behind it than the last.
//
//   excel_report_bench [--no-html] [FOLDERS[:SENDERS]]...
//
// By default a mailbox of 20,000 mails in 500, 2,000 and 5,000 folders (three mails a sender),
// and a tree of 8,190 empty folders ("8190:0"). --no-html leaves out the HTML report, so that
// farm-bench can compare the workbook alone between two builds.
#include "report/excel_report_writer.h"
#include "report/html_report_writer.h"

#include "platform/com/class_registry.h"
#include "platform/com/dispatch_object.h"
#include "platform/excel/excel_server.h"
#include "platform/excel/xlsx_file.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct SaveTimes {
    std::vector<double> seconds; // one per Save or SaveAs, in order
};

// Stands between the engine and the server and times the calls named Save and SaveAs; every
// object the server answers is wrapped in turn, and unwrapped again where it goes back as an
// argument, so the server sees only its own objects.
class TimingProxy : public CDispatchObject {
public:
    TimingProxy(IDispatch* inner, std::shared_ptr<SaveTimes> times) : m_inner(inner), m_times(std::move(times)) {}

    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        const HRESULT hr = m_inner->GetIDsOfNames(iid, names, count, lcid, ids);
        if (SUCCEEDED(hr))
            m_names[ids[0]] = names[0];
        return hr;
    }

    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        std::vector<VARIANT> args(params->rgvarg, params->rgvarg + params->cArgs);
        for (auto& a : args)
            if (a.vt == VT_DISPATCH)
                if (auto* proxy = dynamic_cast<TimingProxy*>(a.pdispVal))
                    a.pdispVal = proxy->m_inner;
        DISPPARAMS inner{args.data(), params->rgdispidNamedArgs, params->cArgs, params->cNamedArgs};
        const std::wstring& name = m_names[id];
        const auto start = Clock::now();
        const HRESULT hr = m_inner->Invoke(id, iid, lcid, flags, &inner, result, excep, argErr);
        if (name == L"Save" || name == L"SaveAs")
            m_times->seconds.push_back(Seconds(Clock::now() - start));
        if (SUCCEEDED(hr) && result && result->vt == VT_DISPATCH && result->pdispVal)
            result->pdispVal = new TimingProxy(result->pdispVal, m_times);
        return hr;
    }

protected:
    ~TimingProxy() override { m_inner->Release(); }

private:
    IDispatch* m_inner;
    std::shared_ptr<SaveTimes> m_times;
    std::map<DISPID, std::wstring> m_names;
};

FolderStatsList MakeFolders(int folders, int senders)
{
    FolderStatsList list;
    for (int f = 1; f <= folders; ++f) {
        auto folder = std::make_unique<CFolderStats>();
        folder->SetFolderName(wxString::Format("Archive\\Projects\\Folder %d\\", f));
        folder->AddItemCount(senders * 3);
        folder->AddTotalSize(uint64_t(senders) * 3 * 40000);
        folder->AddReadCount(senders * 2);
        folder->AddUnreadCount(senders);
        folder->AddAttachmentCount(senders);
        folder->AddAttachmentSize(uint64_t(senders) * 150000);
        for (const char* type : {"Email", "Appointment", "Contact"}) {
            CItemTypeStats item;
            item.SetTypeName(type);
            folder->AddItemType(&item);
        }
        for (int s = 0; s < senders; ++s) {
            CSenderStats sender;
            sender.SetSenderName(wxString::Format("Sender %d", s));
            sender.SetSenderEmail(wxString::Format("sender%d@example.org", s));
            sender.AddMailSize(40000 + uint64_t(s) * 17);
            sender.AddAttachmentCount(s % 3);
            sender.AddAttachmentSize(uint64_t(s % 3) * 150000);
            for (int mail = 0; mail < 3; ++mail)
                folder->AddSender(&sender);
        }
        for (const char* type : {".pdf", ".docx", ".xlsx", ".png", ".zip"}) {
            CAttachmentTypeStats attachment;
            attachment.SetTypeName(type);
            attachment.AddTotalSize(150000);
            folder->AddAttachmentType(&attachment);
        }
        list.push_back(std::move(folder));
    }
    return list;
}

struct Case {
    int folders = 0;
    int senders = 0;
};

// "500" is 500 folders sharing 20,000 mails three to a sender; "8190:0" 8,190 folders of no sender.
bool ParseCase(const char* arg, Case& out)
{
    char* end = nullptr;
    out.folders = static_cast<int>(std::strtol(arg, &end, 10));
    if (out.folders <= 0)
        return false;
    if (*end == ':')
        out.senders = static_cast<int>(std::strtol(end + 1, &end, 10));
    else
        out.senders = std::max(1, 20000 / (3 * out.folders));
    return *end == '\0' && out.senders >= 0;
}

double TimeHtml(const FolderStatsList& list, const std::filesystem::path& dir)
{
    const auto start = Clock::now();
    CHtmlReportWriter().WriteHtmlReport((dir / "report.html").string(), &list);
    return Seconds(Clock::now() - start);
}

void Run(int folders, int senders, bool html, const std::filesystem::path& dir)
{
    const FolderStatsList list = MakeFolders(folders, senders);
    auto times = std::make_shared<SaveTimes>();
    ScopedAutomationClass timed(L"Excel.Application", [times]() -> IDispatch* {
        return new TimingProxy(CreateSpreadsheetApplication(), times);
    });
    const std::string path = (dir / ("report" + std::to_string(folders))).string();

    const auto start = Clock::now();
    const bool saved = CExcelReportWriter().WriteExcelReport(path, &list);
    const double total = Seconds(Clock::now() - start);

    double saving = 0;
    for (double s : times->seconds)
        saving += s;
    const auto size = std::filesystem::file_size(path + ".xlsx");
    const double htmlTotal = html ? TimeHtml(list, dir) : 0;
    std::printf("%7d %7d %9.2f %6zu %10.2f %12.1f %9.2f %9.1f %8.2f %7.1f %s\n", folders, senders, total,
                times->seconds.size(), saving, times->seconds.empty() ? 0.0 : 1000 * times->seconds.back(),
                total - saving, double(size) / 1024, htmlTotal, htmlTotal > 0 ? total / htmlTotal : 0.0,
                saved ? "" : "(not saved)");
    std::fflush(stdout);
}
// One save of a workbook of the 500-folder report's size: with every sheet packed afresh, with
// nothing changed, and with one sheet changed, which is what the writer's saves mostly are.
void TimeOneSave(int sheets, const std::filesystem::path& dir)
{
    xl::Workbook book("Book1");
    for (int i = 1; i < sheets; ++i)
        book.InsertSheet(book.Sheets().size());
    for (const auto& sheet : book.Sheets()) {
        sheet->ChangeStyle(xl::Area{{1, 1}, {60, 8}}, [](xl::CellStyle& s) { s.numberFormat = "@"; });
        for (int row = 1; row <= 60; ++row)
            for (int column = 2; column <= 8; ++column)
                sheet->SetText(xl::Area{{row, column}, {row, column}}, wxString::Format("%d Kb", row * column));
    }
    const std::string path = (dir / "one-save.xlsx").string();
    wxString error;
    auto time = [&] {
        const auto start = Clock::now();
        if (!xl::SaveXlsx(book, path, error))
            std::printf("save failed: %s\n", static_cast<const char*>(error.utf8_str()));
        return 1000 * Seconds(Clock::now() - start);
    };
    const double cold = time();
    const double unchanged = time();
    book.Sheets().back()->SetText(xl::Area{{1, 1}, {1, 1}}, "changed");
    const double oneChanged = time();
    std::printf("one save of %d sheets of 420 cells: every sheet packed %.1f ms, none changed %.1f ms, "
                "one changed %.1f ms\n",
                sheets, cold, unchanged, oneChanged);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<Case> cases;
    bool html = true;
    for (int i = 1; i < argc; ++i) {
        Case c;
        if (std::strcmp(argv[i], "--no-html") == 0) {
            html = false;
        } else if (ParseCase(argv[i], c)) {
            cases.push_back(c);
        } else {
            std::fprintf(stderr, "usage: %s [--no-html] [FOLDERS[:SENDERS]]...\n", argv[0]);
            return 2;
        }
    }
    if (cases.empty())
        for (const char* c : {"500", "2000", "5000", "8190:0"})
            ParseCase(c, cases.emplace_back());

    const auto dir = std::filesystem::temp_directory_path() / ("pel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    shell::ScopedOpenRecorder noDesktop([](const std::string&) {});

    std::printf("folders senders    xlsx s  saves   saving s  last save ms   other s  file KiB   html s  xlsx/html\n");
    for (const Case& c : cases)
        Run(c.folders, c.senders, html, dir);
    if (html)
        TimeOneSave(501, dir);
    std::filesystem::remove_all(dir);
    return 0;
}
