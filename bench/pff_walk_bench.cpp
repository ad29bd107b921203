// Walks every item of a store file and reads what the statistics walk reads: with a bare libpff
// loop, through the file backend's interface, and through the dispatch wrappers and the store
// server as the store reader does. Prints the times and their ratios to the bare loop.
//
//   pff_walk_bench STORE.pst [REPEATS]
//
// Each walk opens the store afresh and is timed in two parts: opening (until the root folder is at
// hand) and walking. The best of REPEATS runs (default 3) counts; the first run also brings the
// file into the page cache. The target holds for the walk: opening is libpff's alone.
#include "bench/bare_walk.h"
#include "platform/com/class_registry.h"
#include "platform/rdo/pff_session.h"
#include "platform/rdo/server.h"
#include "store/rdo_wrappers.h"
#include "tests/rdo/wrapper_args.h"

#include <libpff.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
using bench::kAttachmentTags;
using bench::kItemTags;
using bench::Walked;
using bench::BareWalk;
using bench::Stopwatch;

// ---- the file backend -----------------------------------------------------------------------

template <class Read>
void Guarded(Read read)
{
    try {
        read();
    } catch (const rdo::BackendError&) {
    }
}

void BackendFolder(rdo::FolderSource& folder, Walked& walked)
{
    int items = 0;
    Guarded([&] { items = folder.ItemCount(); });
    for (int i = 0; i < items; ++i) {
        std::shared_ptr<rdo::MessageSource> item;
        Guarded([&] { item = folder.Item(i); });
        if (!item)
            continue;
        ++walked.items;
        for (uint32_t tag : kItemTags)
            Guarded([&] { walked.values += item->Property(tag).has_value(); });
        int attachments = 0;
        Guarded([&] { attachments = item->AttachmentCount(); });
        for (int a = 0; a < attachments; ++a) {
            Guarded([&] {
                std::shared_ptr<rdo::AttachmentSource> attachment = item->Attachment(a);
                ++walked.attachments;
                for (uint32_t tag : kAttachmentTags)
                    Guarded([&] { walked.values += attachment->Property(tag).has_value(); });
            });
        }
    }
    int folders = 0;
    Guarded([&] { folders = folder.SubFolderCount(); });
    for (int i = 0; i < folders; ++i)
        Guarded([&] { BackendFolder(*folder.SubFolder(i), walked); });
}

Walked BackendWalk(const std::string& path)
{
    Walked walked;
    rdo::ProfileEntry entry;
    entry.path = wxString::FromUTF8(path);
    Stopwatch clock;
    rdo::PffSession session({entry});
    Guarded([&] {
        if (std::shared_ptr<rdo::FolderSource> root = session.Store(0)->RootFolder()) {
            walked.openSeconds = clock.Lap();
            BackendFolder(*root, walked);
            walked.walkSeconds = clock.Lap();
        }
    });
    return walked;
}

// ---- the dispatch wrappers, in the order of the statistics walk -------------------------------


template <class Read>
void Caught(Read read)
{
    try {
        read();
    } catch (const COleException&) {
    } catch (const COleDispatchException&) {
    }
}

// A DASL text read as the store reader makes it: "" unless the value is text.
template <class Driver>
wxString TextOf(Driver& driver, const COleVariant& name)
{
    wxString text;
    Caught([&] {
        VARIANT value = driver.GetPropertyValue(name);
        if (value.vt == VT_BSTR)
            text = wxString(value.bstrVal, SysStringLen(value.bstrVal));
        VariantClear(&value);
    });
    return text;
}

struct DaslNames {
    COleVariant subject = Dasl(0x0037001F), messageClass = Dasl(0x001A001F), senderName = Dasl(0x0C1A001F),
                addressType = Dasl(0x0C1E001F), senderAddress = Dasl(0x0C1F001F), headers = Dasl(0x007D001E),
                extension = Dasl(0x3703001F);
};

void WrapperItem(CRdoMail& mail, const DaslNames& names, Walked& walked)
{
    ++walked.items;
    walked.values += !TextOf(mail, names.subject).empty();
    Caught([&] { mail.GetItemDate(); });
    walked.values += !TextOf(mail, names.messageClass).empty();
    Caught([&] { mail.GetItemSize(); });
    Caught([&] { mail.GetUnread(); });
    Caught([&] {
        CRdoAttachments attachments(mail.GetAttachments());
        int count = 0;
        Caught([&] { count = attachments.GetAttachmentCount(); });
        for (int r = 1; r <= count; ++r) {
            Caught([&] {
                CRdoAttachment attachment(attachments.GetAttachmentAt(I4(r)));
                ++walked.attachments;
                Caught([&] { attachment.GetAttachmentSize(); });
                Caught([&] { attachment.GetAttachmentType(); });
                if (TextOf(attachment, names.extension).empty())
                    Caught([&] { attachment.GetFileName(); });
            });
        }
    });
    wxString name = TextOf(mail, names.senderName);
    if (name.empty())
        Caught([&] { name = mail.GetSenderName(); });
    if (TextOf(mail, names.addressType).Strip(wxString::both).IsSameAs("SMTP", false)) {
        TextOf(mail, names.senderAddress);
    } else {
        TextOf(mail, names.headers);
        Caught([&] { mail.GetSenderAddressText(); });
    }
}

void WrapperFolder(CRdoFolder& folder, const DaslNames& names, Walked& walked)
{
    Caught([&] {
        CRdoItems items(folder.GetItems());
        int count = 0;
        Caught([&] { count = items.GetItemCount(); });
        for (int w = 1; w <= count; ++w) {
            Caught([&] {
                CRdoMail mail(items.GetItemAt(I4(w)));
                WrapperItem(mail, names, walked);
            });
        }
    });
    Caught([&] {
        CRdoFolders subfolders(folder.GetSubFolders());
        for (CRdoFolder sub(subfolders.GetFirstFolder()); sub.m_lpDispatch; sub.AttachDispatch(subfolders.GetNextFolder()))
            WrapperFolder(sub, names, walked);
    });
}

// Logs on to a profile that lists the store alone, as the report job would.
Walked WrapperWalk()
{
    Walked walked;
    const DaslNames names;
    Stopwatch clock;
    Caught([&] {
        CRdoSession session;
        if (!session.CreateDispatch(L"Redemption.RDOSession"))
            return;
        session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0));
        CRdoStores stores(session.GetStores());
        CRdoStore store(stores.GetStoreAt(I4(1)));
        CRdoFolder root(store.GetRootFolder());
        walked.openSeconds = clock.Lap();
        WrapperFolder(root, names, walked);
        walked.walkSeconds = clock.Lap();
        session.LogoffSession();
    });
    return walked;
}

// A profile file that lists one store, removed at the end.
class TemporaryProfile {
public:
    explicit TemporaryProfile(const std::string& store)
    {
        char name[] = "/tmp/pel-bench-profile-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        m_path = name;
        std::ofstream(m_path) << store << "\n";
        setenv("PELMARINE_PROFILE", m_path.c_str(), 1);
    }
    ~TemporaryProfile() { std::remove(m_path.c_str()); }

private:
    std::string m_path;
};

// ---- timing ---------------------------------------------------------------------------------

// The run with the fastest walk, with the fastest opening of all runs.
Walked Best(const std::function<Walked()>& walk, int repeats)
{
    Walked best = walk();
    for (int i = 1; i < repeats; ++i) {
        Walked run = walk();
        const double open = std::min(best.openSeconds, run.openSeconds);
        if (run.walkSeconds < best.walkSeconds)
            best = run;
        best.openSeconds = open;
    }
    return best;
}

void Print(const char* name, const Walked& w, const Walked& bare)
{
    std::printf("%-18s %9.3f %9.3f %8ld %8ld %8.2f %8.2f\n", name, w.openSeconds, w.walkSeconds, w.items,
                w.attachments, w.walkSeconds / bare.walkSeconds,
                (w.openSeconds + w.walkSeconds) / (bare.openSeconds + bare.walkSeconds));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STORE.pst [REPEATS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    TemporaryProfile profile(path);
    ScopedOleInit ole;
    rdo::RegisterStoreServer();

    const Walked bare = Best([&] { return BareWalk(path); }, repeats);
    const Walked backend = Best([&] { return BackendWalk(path); }, repeats);
    const Walked wrappers = Best(WrapperWalk, repeats);

    std::printf("store: %s (best of %d runs; ratios to the bare loop)\n", path.c_str(), repeats);
    std::printf("%-18s %9s %9s %8s %8s %8s %8s\n", "", "open s", "walk s", "items", "attach", "walk", "total");
    Print("bare libpff loop", bare, bare);
    Print("file backend", backend, bare);
    Print("wrappers + server", wrappers, bare);
    std::printf("target: walk ratio of the wrappers at most 1.50\n");
    return 0;
}
