// Walks every item of a store file and reads what the statistics walk reads: with a bare libpff
// loop, through the file backend's interface, and through the dispatch wrappers and the store
// server as the store reader does. Prints the times and their ratios to the bare loop.
//
//   pff_walk_bench STORE.pst [REPEATS]
//
// Each walk opens the store afresh; the best of REPEATS runs (default 3) counts, after one
// warm-up run that brings the file into the page cache.
#include "bench/bare_walk.h"
#include "platform/com/class_registry.h"
#include "platform/rdo/pff_session.h"
#include "platform/rdo/server.h"
#include "store/rdo_wrappers.h"
#include "tests/rdo/wrapper_args.h"

#include <libpff.h>

#include <algorithm>
#include <chrono>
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
    rdo::PffSession session({entry});
    Guarded([&] {
        if (std::shared_ptr<rdo::FolderSource> root = session.Store(0)->RootFolder())
            BackendFolder(*root, walked);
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
    Caught([&] {
        CRdoSession session;
        if (!session.CreateDispatch(L"Redemption.RDOSession"))
            return;
        session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0));
        CRdoStores stores(session.GetStores());
        CRdoStore store(stores.GetStoreAt(I4(1)));
        CRdoFolder root(store.GetRootFolder());
        WrapperFolder(root, names, walked);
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

double BestSeconds(const std::function<Walked()>& walk, int repeats, Walked& walked)
{
    walked = walk(); // warm-up
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        walked = walk();
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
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

    Walked bare, backend, wrappers;
    const double bareSeconds = BestSeconds([&] { return BareWalk(path); }, repeats, bare);
    const double backendSeconds = BestSeconds([&] { return BackendWalk(path); }, repeats, backend);
    const double wrapperSeconds = BestSeconds(WrapperWalk, repeats, wrappers);

    std::printf("store: %s (best of %d runs)\n", path.c_str(), repeats);
    std::printf("bare libpff loop:   %8.3f s  %ld items, %ld attachments\n", bareSeconds, bare.items, bare.attachments);
    std::printf("file backend:       %8.3f s  %ld items, %ld attachments  ratio %.2f\n", backendSeconds,
                backend.items, backend.attachments, backendSeconds / bareSeconds);
    std::printf("wrappers + server:  %8.3f s  %ld items, %ld attachments  ratio %.2f (target 1.50)\n",
                wrapperSeconds, wrappers.items, wrappers.attachments, wrapperSeconds / bareSeconds);
    return 0;
}
