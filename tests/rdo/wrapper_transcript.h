// Everything the store reader can learn of the stores of one logon, through the wrappers and in
// their order, written down as lines of text: two backends that serve the same stores must give
// the same transcript. Identifiers differ between backends by design, so the transcript holds
// whether they open their object again in a second session, not their text.
#pragma once

#include "platform/com/class_registry.h"
#include "store/rdo_wrappers.h"
#include "tests/rdo/wrapper_args.h"

#include <functional>
#include <string>
#include <vector>

namespace transcript {

// Lines and opened folders pile up in members that are never cleared, so each Recorder serves one
// Logon.
class Recorder {
public:
    // Stores are indexed from 1 to count. If the count call fails, count stays 0 and no store is
    // visited. LogoffSession runs before Reopen so that the reopen happens in a separate session.
    // Neither it nor CreateDispatch goes through Call, so the transcript has no line for them.
    std::vector<std::string> Logon()
    {
        CRdoSession session;
        if (!session.CreateDispatch(L"Redemption.RDOSession"))
            return {"no session object"};
        Call("logon", [&] { session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0)); });
        CRdoStores stores;
        Call("stores", [&] { stores.AttachDispatch(session.GetStores()); });
        long count = 0;
        Call("store count", [&] { count = stores.GetStoreCount(); }, [&] { return std::to_string(count); });
        for (long i = 1; i <= count; ++i) {
            CRdoStore store;
            Call("store " + std::to_string(i), [&] { store.AttachDispatch(stores.GetStoreAt(I4(i))); });
            // Checks for a missing dispatch, so a store whose fetch failed (already written as a
            // failed line) is not walked.
            if (store.m_lpDispatch)
                Store(store);
        }
        session.LogoffSession();
        Reopen();
        return m_lines;
    }

private:
    // The ids and name of one visited folder, kept for Reopen. The ids stay empty when the ids
    // call failed.
    struct Opened {
        wxString storeId, entryId, name;
    };

    void Store(CRdoStore& store)
    {
        Text("store name", [&] { return store.GetDisplayName(); });
        CRdoFolder root;
        Call("root", [&] { root.AttachDispatch(store.GetRootFolder()); });
        if (root.m_lpDispatch)
            Folder(root, "");
    }

    // Paths join names with a backslash from an empty root: a root named Top with a child Inbox
    // gives "\Top\Inbox". Every folder is pushed to m_opened, even if its ids could not be read.
    // Items come before subfolders, and subfolders are walked first-to-next for as long as sub
    // holds a dispatch.
    void Folder(CRdoFolder& folder, const std::string& parentPath)
    {
        wxString name;
        // The name value itself goes into the line, because names, unlike ids, must match between
        // backends.
        Call("folder", [&] { name = folder.GetName(); }, [&] { return Utf8(name); });
        const std::string path = parentPath + "\\" + Utf8(name);
        Text(path + " class", [&] { return folder.GetDefaultItemClass(); });
        Opened opened{wxString(), wxString(), name};
        Call(path + " ids", [&] {
            opened.storeId = folder.GetStoreID();
            opened.entryId = folder.GetEntryID();
        });
        m_opened.push_back(opened);

        CRdoItems items;
        Call(path + " items", [&] { items.AttachDispatch(folder.GetItems()); });
        long count = 0;
        if (items.m_lpDispatch)
            Call(path + " item count", [&] { count = items.GetItemCount(); }, [&] { return std::to_string(count); });
        for (long i = 1; i <= count; ++i) {
            CRdoMail mail;
            Call(path + " item " + std::to_string(i), [&] { mail.AttachDispatch(items.GetItemAt(I4(i))); });
            if (mail.m_lpDispatch)
                Item(mail, path + " #" + std::to_string(i));
        }

        CRdoFolders subfolders;
        Call(path + " subfolders", [&] { subfolders.AttachDispatch(folder.GetSubFolders()); });
        if (!subfolders.m_lpDispatch)
            return;
        CRdoFolder sub;
        Call(path + " first", [&] { sub.AttachDispatch(subfolders.GetFirstFolder()); });
        while (sub.m_lpDispatch) {
            Folder(sub, path);
            Call(path + " next", [&] { sub.AttachDispatch(subfolders.GetNextFolder()); });
        }
    }

    void Item(CRdoMail& mail, const std::string& at)
    {
        // Each property line carries the tag in hex after the item's path. Value writes only the
        // text or the variant type, so the lines compare across backends.
        for (uint32_t tag : {0x0037001Fu, 0x001A001Fu, 0x0C1A001Fu, 0x0C1E001Fu, 0x0C1F001Fu, 0x007D001Eu})
            Value(at + wxString::Format(" 0x%08X", tag).utf8_string(), [&] { return mail.GetPropertyValue(Dasl(tag)); });
        // Number prints through %.10g, so integral sizes and date serials give the same text
        // whichever numeric type a backend returns, for example 1234 as "1234".
        Number(at + " date", [&] { return mail.GetItemDate(); });
        Text(at + " sender text", [&] { return mail.GetSenderAddressText(); });
        Text(at + " sender", [&] { return mail.GetSenderName(); });
        Number(at + " size", [&] { return mail.GetItemSize(); });
        Number(at + " unread", [&] { return mail.GetUnread(); });
        CRdoAttachments attachments;
        Call(at + " attachments", [&] { attachments.AttachDispatch(mail.GetAttachments()); });
        long count = 0;
        if (attachments.m_lpDispatch)
            Call(at + " attachment count", [&] { count = attachments.GetAttachmentCount(); },
                 [&] { return std::to_string(count); });
        for (long i = 1; i <= count; ++i) {
            const std::string a = at + " attachment " + std::to_string(i);
            CRdoAttachment attachment;
            Call(a, [&] { attachment.AttachDispatch(attachments.GetAttachmentAt(I4(i))); });
            if (!attachment.m_lpDispatch)
                continue;
            // Only the extension is read by property name; the other attachment facts come from
            // the wrappers' own getters.
            Value(a + " extension", [&] { return attachment.GetPropertyValue(Dasl(0x3703001F)); });
            Text(a + " file name", [&] { return attachment.GetFileName(); });
            Number(a + " type", [&] { return attachment.GetAttachmentType(); });
            Number(a + " size", [&] { return attachment.GetAttachmentSize(); });
        }
    }

    // Every folder's IDs, recorded above, opened again in a new session.
    void Reopen()
    {
        CRdoSession session;
        if (!session.CreateDispatch(L"Redemption.RDOSession"))
            return;
        Call("second logon", [&] { session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0)); });
        for (const Opened& o : m_opened) {
            Text("reopened " + Utf8(o.name), [&] {
                CRdoStore store(session.OpenStoreByID(o.storeId, I4(16)));
                return CRdoFolder(store.OpenFolderByEntryID(o.entryId, I4(16))).GetName();
            });
        }
        session.LogoffSession();
    }

    static std::string Utf8(const wxString& text) { return text.utf8_string(); }

    // A line is "what", plus " = " and the result only when a result function was given and the
    // call returned. The two caught exception types become failure lines, and only the second
    // carries its code, in decimal. Any other exception propagates out of the recorder.
    void Call(const std::string& what, const std::function<void()>& call,
              const std::function<std::string()>& result = nullptr)
    {
        try {
            call();
            m_lines.push_back(what + (result ? " = " + result() : ""));
        } catch (const COleDispatchException&) {
            m_lines.push_back(what + " failed (reported by the object)");
        } catch (const COleException& e) {
            m_lines.push_back(what + " failed (" + std::to_string(e.m_sc) + ")");
        }
    }

    void Text(const std::string& what, const std::function<wxString()>& read)
    {
        wxString text;
        // The read happens inside Call, so text is turned into the line only after a successful
        // read.
        Call(what, [&] { text = read(); }, [&] { return Utf8(text); });
    }

    template <class Read>
    void Number(const std::string& what, Read read)
    {
        std::string text;
        Call(what, [&] { text = wxString::Format("%.10g", static_cast<double>(read())).utf8_string(); },
             [&] { return text; });
    }

    // Text values keep their full length through SysStringLen. Any other variant writes only its
    // type number, e.g. "type 3" for VT_I4. VariantClear then frees what the read returned.
    void Value(const std::string& what, const std::function<VARIANT()>& read)
    {
        std::string text;
        Call(what, [&] {
            VARIANT value = read();
            if (value.vt == VT_BSTR)
                text = "text " + Utf8(wxString(value.bstrVal, SysStringLen(value.bstrVal)));
            else
                text = "type " + std::to_string(value.vt);
            VariantClear(&value);
        }, [&] { return text; });
    }

    std::vector<std::string> m_lines;
    std::vector<Opened> m_opened;
};

} // namespace transcript
