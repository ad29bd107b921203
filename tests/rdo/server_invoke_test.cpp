// The calling contract of every server object, checked at the dispatch interface itself:
// member numbers, kinds, argument counts and types, and how failures are reported.
#include "platform/rdo/call_hook.h"
#include "platform/rdo/server.h"
#include "tests/rdo/fake_sources.h"
#include "tests/rdo/leak_checked_test.h"

#include "platform/com/dispatch_driver.h"

#include <gtest/gtest.h>

namespace {

// Records everything one raw Invoke reports: the HRESULT, the result variant, the argument index
// the server names, and the exception text; argErr keeps 0xFFFF unless the server writes an index.
struct Outcome {
    HRESULT hr = S_OK;
    VARIANT result{};
    UINT argErr = 0xFFFF;
    wxString description;

    // The result is initialised here so that the VariantClear in the destructor is valid even when
    // Invoke wrote nothing.
    Outcome() { VariantInit(&result); }
    Outcome(const Outcome&) = delete;
    // The variant bits move over and the source is reset to empty, so only the new Outcome clears
    // it; copying is deleted because two Outcomes clearing one variant would release its contents
    // twice.
    Outcome(Outcome&& other) noexcept : hr(other.hr), result(other.result), argErr(other.argErr), description(other.description)
    {
        VariantInit(&other.result);
    }
    ~Outcome() { VariantClear(&result); }
    // Takes the object result over (one reference).
    IDispatch* TakeObject()
    {
        // Only a VT_DISPATCH result yields a pointer; any other type gives nullptr.
        IDispatch* object = result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
        // Resetting without clearing hands the reference to the caller, so the destructor no
        // longer releases it.
        VariantInit(&result);
        return object;
    }
};

// Performs one raw IDispatch::Invoke with args in natural order; passing wantResult false gives
// the server a null result pointer, as callers that ignore the value do.
Outcome Invoke(IDispatch* object, DISPID id, WORD flags, const std::vector<DispArg>& args = {},
               bool wantResult = true)
{
    std::vector<VARIANT> rgvarg;
    // IDispatch expects rgvarg last argument first, so {L"S-1", 16} becomes rgvarg[0] = 16 and
    // rgvarg[1] = "S-1".
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        rgvarg.push_back(it->Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
    // A property put carries its value as the single named argument DISPID_PROPERTYPUT; putId
    // stays in scope until Invoke returns.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    Outcome out;
    EXCEPINFO excep{};
    out.hr = object->Invoke(id, IID_NULL, 0, flags, &params, wantResult ? &out.result : nullptr, &excep, &out.argErr);
    // The description is copied before ClearExcepInfo below runs, and its length is taken from the
    // BSTR rather than from a terminator.
    if (excep.bstrDescription)
        out.description = wxString(excep.bstrDescription, SysStringLen(excep.bstrDescription));
    ClearExcepInfo(&excep);
    return out;
}

// Holds one reference to a server object.
struct Ref : COleDispatchDriver {
    using COleDispatchDriver::COleDispatchDriver;
    // Both accessors return the held pointer as is, without adding a reference.
    IDispatch* operator->() const { return m_lpDispatch; }
    IDispatch* get() const { return m_lpDispatch; }
};

// Short names for the two call kinds used throughout the tests.
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kMethod = DISPATCH_METHOD;

// Builds one store "S-1" whose root "E-ROOT" holds one subfolder "E-INBOX" with one message
// carrying two properties and one attachment; the tests reach these by position 1 and by these
// IDs.
std::shared_ptr<fake::Session> SmallSession()
{
    auto attachment = std::make_shared<fake::Attachment>();
    attachment->props.Set(0x3707001F, fake::Text("plan.pdf"));
    auto item = std::make_shared<fake::Message>();
    item->props.Set(0x0037001F, fake::Text("Hello")).Set(0x0E060040, fake::Time(133'000'000'000'000'000));
    item->attachments.push_back(attachment);
    auto inbox = std::make_shared<fake::Folder>();
    inbox->name = "Inbox";
    inbox->entryId = "E-INBOX";
    inbox->items.push_back(item);
    auto root = std::make_shared<fake::Folder>();
    root->name = "Top";
    root->entryId = "E-ROOT";
    root->subfolders.push_back(inbox);
    auto store = std::make_shared<fake::Store>();
    store->displayName = "Mailbox";
    store->storeId = "S-1";
    store->root = root;
    auto session = std::make_shared<fake::Session>();
    session->stores.push_back(store);
    return session;
}

// One member of the calling contract: its DISPID, kind and a valid set of arguments.
struct Member {
    const char* name;
    DISPID id;
    WORD kind;
    std::vector<DispArg> args;
};

// Each test starts with a logged-on session and one Ref to every object kind from the session down
// to a single attachment.
class ServerContract : public LeakCheckedTest {
protected:
    // Every object of the server over a small store, reached by raw calls.
    void SetUp() override
    {
        // The opener captures this, so it returns whatever source holds when the server calls it.
        session.AttachDispatch(rdo::NewSessionObject([this] { return source; }));
        // Logon must come first, since before it GetStores fails; ASSERT ends SetUp here so the
        // chain below never runs against a logged-off session.
        ASSERT_EQ(Invoke(session.get(), 4, kMethod, {L"", 0, 0, 1, 0, 0}).hr, S_OK);
        // Each line reads a child of the object fetched on the line before, so this order is
        // required: stores, store 1, root, its subfolders, the first subfolder, its items, item 1,
        // its attachments, attachment 1.
        stores.AttachDispatch(Get(session.get(), 6, kGet));
        store.AttachDispatch(Get(stores.get(), 0, kGet, {1}));
        root.AttachDispatch(Get(store.get(), 104, kGet));
        folders.AttachDispatch(Get(root.get(), 18, kGet));
        folder.AttachDispatch(Get(folders.get(), 5, kMethod));
        items.AttachDispatch(Get(folder.get(), 17, kGet));
        item.AttachDispatch(Get(items.get(), 9, kMethod, {1}));
        attachments.AttachDispatch(Get(item.get(), 73, kGet));
        attachment.AttachDispatch(Get(attachments.get(), 4, kMethod, {1}));
    }

    // Hands the returned reference straight to the caller for AttachDispatch; on failure it
    // records test failures tagged with the DISPID and returns nullptr instead of stopping.
    static IDispatch* Get(IDispatch* from, DISPID id, WORD kind, const std::vector<DispArg>& args = {})
    {
        Outcome out = Invoke(from, id, kind, args);
        EXPECT_EQ(out.hr, S_OK) << id;
        EXPECT_EQ(out.result.vt, VT_DISPATCH) << id;
        IDispatch* object = out.TakeObject();
        EXPECT_NE(object, nullptr) << id;
        return object;
    }

    // Initialised before SetUp runs; tests later change this tree in place to alter what the
    // objects already handed out see.
    std::shared_ptr<fake::Session> source = SmallSession();
    Ref session, stores, store, root, folders, folder, items, item, attachments, attachment;
};

// A property name for the tag that SmallSession sets on the message to "Hello"; the contract test
// also passes it to an attachment.
const wchar_t* const kSubject = L"http://schemas.microsoft.com/mapi/proptag/0x0037001F";

} // namespace

// For each member: the valid call succeeds with a result, without one, and with both kind flags;
// the other kind and a put are refused; one argument more or fewer is a count error; an object in
// any argument slot is a type mismatch.
TEST_F(ServerContract, EveryMemberAnswersOnlyItsKindArgumentsAndTypes)
{
    const struct {
        IDispatch* object;
        std::vector<Member> members;
    } objects[] = {
        {session.get(),
         {{"IsLoggedOn", 2, kGet, {}},
          {"GetStores", 6, kGet, {}},
          {"OpenStoreByID", 11, kMethod, {L"S-1", 16}},
          {"LogonSession", 4, kMethod, {L"", 0, 0, 1, 0, 0}}}},
        {stores.get(), {{"GetStoreCount", 2, kGet, {}}, {"GetStoreAt", 0, kGet, {1}}}},
        {store.get(), {{"GetDisplayName", 10, kGet, {}}, {"GetRootFolder", 104, kGet, {}}, {"OpenFolderByEntryID", 8, kMethod, {L"E-INBOX", 16}}}},
        {folders.get(), {{"GetFirstFolder", 5, kMethod, {}}, {"GetNextFolder", 7, kMethod, {}}, {"AddFolder", 4, kMethod, {L"New", L"IPF.Note"}}}},
        {folder.get(),
         {{"GetName", 0, kGet, {}},
          {"GetDefaultItemClass", 7, kGet, {}},
          {"GetEntryID", 9, kGet, {}},
          {"GetStoreID", 12, kGet, {}},
          {"GetItems", 17, kGet, {}},
          {"GetSubFolders", 18, kGet, {}}}},
        {items.get(), {{"GetItemCount", 1, kGet, {}}, {"GetItemAt", 9, kMethod, {1}}}},
        {item.get(),
         {{"GetPropertyValue", 3, kGet, {kSubject}},
          {"GetItemDate", 41, kGet, {}},
          {"GetSenderAddressText", 50, kGet, {}},
          {"GetSenderName", 52, kGet, {}},
          {"GetItemSize", 62, kGet, {}},
          {"GetUnread", 65, kGet, {}},
          {"GetAttachments", 73, kGet, {}}}},
        {attachments.get(), {{"GetAttachmentCount", 80, kGet, {}}, {"GetAttachmentAt", 4, kMethod, {1}}}},
        {attachment.get(),
         {{"GetPropertyValue", 3, kGet, {kSubject}}, {"GetFileName", 104, kGet, {}}, {"GetAttachmentType", 9, kGet, {}}, {"GetAttachmentSize", 14, kGet, {}}}},
    };

    for (const auto& o : objects) {
        for (const auto& m : o.members) {
            SCOPED_TRACE(m.name);
            EXPECT_EQ(Invoke(o.object, m.id, m.kind, m.args).hr, S_OK);
            // Callers that want no result are served too.
            EXPECT_EQ(Invoke(o.object, m.id, m.kind, m.args, false).hr, S_OK);
            // Some callers set both kinds at once.
            EXPECT_EQ(Invoke(o.object, m.id, kGet | kMethod, m.args).hr, S_OK);

            // Either kind alone must fail on a member of the other kind, though the combined flags
            // above succeed.
            const WORD wrongKind = m.kind == kGet ? kMethod : kGet;
            EXPECT_EQ(Invoke(o.object, m.id, wrongKind, m.args).hr, DISP_E_MEMBERNOTFOUND);
            std::vector<DispArg> putArgs = m.args;
            // The extra value stands as the right-hand side of the put, which Invoke marks with
            // DISPID_PROPERTYPUT.
            putArgs.emplace_back(1);
            EXPECT_EQ(Invoke(o.object, m.id, DISPATCH_PROPERTYPUT, putArgs).hr, DISP_E_MEMBERNOTFOUND);

            std::vector<DispArg> more = m.args;
            more.emplace_back(1);
            EXPECT_EQ(Invoke(o.object, m.id, m.kind, more).hr, DISP_E_BADPARAMCOUNT);
            if (!m.args.empty()) {
                // Drops the last argument; members without arguments have no fewer case.
                std::vector<DispArg> fewer(m.args.begin(), m.args.end() - 1);
                EXPECT_EQ(Invoke(o.object, m.id, m.kind, fewer).hr, DISP_E_BADPARAMCOUNT);
            }
            // An object converts to no parameter type; the failing argument is named by its
            // place in rgvarg, which holds the arguments last first.
            for (size_t i = 0; i < m.args.size(); ++i) {
                std::vector<DispArg> bad;
                // For OpenStoreByID {L"S-1", 16} with i = 0, bad is {root, 16}; reversed, root
                // lands at rgvarg index 1, and 2 - 1 - 0 = 1 is the argErr expected.
                for (size_t k = 0; k < m.args.size(); ++k)
                    bad.push_back(k == i ? DispArg(root.get()) : m.args[k]);
                Outcome out = Invoke(o.object, m.id, m.kind, bad);
                EXPECT_EQ(out.hr, DISP_E_TYPEMISMATCH) << i;
                EXPECT_EQ(out.argErr, m.args.size() - 1 - i) << i;
            }
        }
        // 999 is a DISPID that no member in the table uses, and it is refused for both kinds on
        // every object.
        EXPECT_EQ(Invoke(o.object, 999, kGet).hr, DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(Invoke(o.object, 999, kMethod).hr, DISP_E_MEMBERNOTFOUND);
    }
}

// Position arguments are converted like any automation value: text "1" and double 1.0 are
// accepted, non-numeric text is a mismatch, and 1e12 is too large for a position.
TEST_F(ServerContract, ArgumentsConvertAsAutomationDoes)
{
    // A position given as text or a double is taken as the number it holds.
    Outcome byText = Invoke(items.get(), 9, kMethod, {L"1"});
    EXPECT_EQ(byText.hr, S_OK);
    Outcome byDouble = Invoke(stores.get(), 0, kGet, {1.0});
    EXPECT_EQ(byDouble.hr, S_OK);
    EXPECT_EQ(Invoke(items.get(), 9, kMethod, {L"first"}).hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Invoke(items.get(), 9, kMethod, {1e12}).hr, DISP_E_OVERFLOW);
}

TEST_F(ServerContract, NamedArgumentsAndForeignInterfacesAreRefused)
{
    // One argument marked as named with DISPID 0 on a method call; named arguments are accepted
    // only as the put value, so this is refused.
    DispArg position(1);
    VARIANT arg = position.Get();
    DISPID named = 0;
    DISPPARAMS params{&arg, &named, 1, 1};
    // Initialised so the VariantClear at the end is valid whatever the calls below wrote.
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(items->Invoke(9, IID_NULL, 0, kMethod, &params, &result, nullptr, nullptr), DISP_E_NONAMEDARGS);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // A valid member and kind are still refused when riid is not IID_NULL.
    EXPECT_EQ(items->Invoke(1, IID_IDispatch, 0, kGet, &none, &result, nullptr, nullptr), DISP_E_UNKNOWNINTERFACE);
    // No names: the server is reached by DISPID only.
    LPOLESTR name = const_cast<LPOLESTR>(L"GetItemCount");
    DISPID id = 0;
    // Even the name of a real member is unknown to GetIDsOfNames.
    EXPECT_EQ(items->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
    VariantClear(&result);
}

TEST_F(ServerContract, BackendFailuresAreErrorsTheObjectReports)
{
    // failCounts on the inbox fake makes reading its item count fail; the error comes back as an
    // exception carrying the backend's text, and the result stays VT_EMPTY.
    source->stores[0]->root->subfolders[0]->failCounts = true;
    Outcome count = Invoke(items.get(), 1, kGet);
    EXPECT_EQ(count.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(count.description, "cannot read the table");
    EXPECT_EQ(count.result.vt, VT_EMPTY);
    // Cleared so the remaining calls run against a source that reads normally.
    source->stores[0]->root->subfolders[0]->failCounts = false;

    const struct {
        IDispatch* object;
        DISPID id;
        WORD kind;
        std::vector<DispArg> args;
        // Each failing call must report DISP_E_EXCEPTION with this text somewhere in its
        // description.
        const char* said; // part of the description
    } failing[] = {
        {session.get(), 11, kMethod, {L"S-404", 16}, "S-404"},                    // no store has that ID
        {store.get(), 8, kMethod, {L"E-404", 16}, "E-404"},                       // no folder has that entry ID
        {item.get(), 3, kGet, {L"urn:schemas:httpmail:subject"}, "property name"}, // not a tag name
        // Positions count from 1 to the count, whatever the backend would do with others.
        {stores.get(), 0, kGet, {0}, "no store at position 0 of 1"},
        {stores.get(), 0, kGet, {2}, "no store at position 2 of 1"},
        {attachments.get(), 4, kMethod, {0}, "no attachment at position 0"},
        {attachments.get(), 4, kMethod, {2}, "no attachment at position 2"},
        {items.get(), 9, kMethod, {-1}, "no item at position -1"},
    };
    for (const auto& f : failing) {
        Outcome out = Invoke(f.object, f.id, f.kind, f.args);
        EXPECT_EQ(out.hr, DISP_E_EXCEPTION) << f.said;
        EXPECT_TRUE(out.description.Contains(f.said)) << out.description;
    }
}

TEST_F(ServerContract, NoObjectIsANullDispatch)
{
    // The root is removed after the store object was handed out; GetRootFolder then answers S_OK
    // with a null VT_DISPATCH rather than an error.
    source->stores[0]->root = nullptr;
    Outcome rootless = Invoke(store.get(), 104, kGet);
    EXPECT_EQ(rootless.hr, S_OK);
    EXPECT_EQ(rootless.result.vt, VT_DISPATCH);
    EXPECT_EQ(rootless.result.pdispVal, nullptr);

    // After the last subfolder, and on every call after that.
    for (int i = 0; i < 2; ++i) {
        // SetUp already called GetFirstFolder on this collection and the root has one subfolder,
        // so the first GetNextFolder is past the end and the second shows it stays there.
        Outcome next = Invoke(folders.get(), 7, kMethod);
        EXPECT_EQ(next.hr, S_OK);
        EXPECT_EQ(next.result.vt, VT_DISPATCH);
        EXPECT_EQ(next.result.pdispVal, nullptr);
    }
}

TEST(SessionContract, LogonOpensTheStoresAndLogoffClosesThem)
{
    // Once every Ref and Outcome in the block below is destroyed, the count must be back to this
    // value, including the stores collection held across the logoff.
    const long live = CDispatchObject::LiveObjects();
    {
        // Counts opener calls; two logons in a row call it once.
        int opened = 0;
        auto source = SmallSession();
        Ref session(rdo::NewSessionObject([&] {
            ++opened;
            return source;
        }));
        Outcome before = Invoke(session.get(), 2, kGet);
        EXPECT_EQ(before.result.vt, VT_BOOL);
        EXPECT_EQ(before.result.boolVal, VARIANT_FALSE);
        // Before logon, GetStores and OpenStoreByID fail as exceptions rather than yielding null
        // objects.
        EXPECT_EQ(Invoke(session.get(), 6, kGet).hr, DISP_E_EXCEPTION);
        EXPECT_EQ(Invoke(session.get(), 11, kMethod, {L"S-1", 16}).hr, DISP_E_EXCEPTION);

        EXPECT_EQ(Invoke(session.get(), 4, kMethod, {L"", 0, 0, 1, 0, 0}).hr, S_OK);
        EXPECT_EQ(Invoke(session.get(), 4, kMethod, {L"", 0, 0, 1, 0, 0}).hr, S_OK);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(Invoke(session.get(), 2, kGet).result.boolVal, VARIANT_TRUE);

        // A store handed out before the logoff still answers after it.
        Outcome stores = Invoke(session.get(), 6, kGet);
        // held keeps its own reference to the stores collection while DISPID 18 logs the session
        // off.
        Ref held(stores.TakeObject());
        EXPECT_EQ(Invoke(session.get(), 18, kMethod).hr, S_OK);
        EXPECT_EQ(Invoke(session.get(), 2, kGet).result.boolVal, VARIANT_FALSE);
        EXPECT_EQ(Invoke(session.get(), 6, kGet).hr, DISP_E_EXCEPTION);
        // DISPID 2 on the stores collection is GetStoreCount, and it still reports the one store
        // after the logoff.
        EXPECT_EQ(Invoke(held.get(), 2, kGet).result.lVal, 1);
    }
    EXPECT_EQ(CDispatchObject::LiveObjects(), live);
}

TEST(SessionContract, AFailedLogonLeavesTheSessionLoggedOff)
{
    // Three openers that yield no source: one throws, one returns an empty pointer, one is absent;
    // each logon must fail with a non-empty description and leave IsLoggedOn false.
    const struct {
        const char* what;
        rdo::SessionOpener opener;
    } cases[] = {
        {"opener throws", [] () -> std::shared_ptr<rdo::SessionSource> { throw rdo::BackendError("no profile file"); }},
        {"opener opens nothing", [] { return std::shared_ptr<rdo::SessionSource>(); }},
        {"no opener", nullptr},
    };
    for (const auto& c : cases) {
        Ref session(rdo::NewSessionObject(c.opener));
        Outcome logon = Invoke(session.get(), 4, kMethod, {L"", 0, 0, 1, 0, 0});
        EXPECT_EQ(logon.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_FALSE(logon.description.empty()) << c.what;
        EXPECT_EQ(Invoke(session.get(), 2, kGet).result.boolVal, VARIANT_FALSE) << c.what;
    }
}

namespace {
// An item whose hook fails its size and answers its attachments and its date with no object.
class HookedMessage : public fake::Message, public rdo::CallHook {
public:
    // Every (kind, DISPID) pair that reaches the hook, in call order.
    std::vector<std::pair<rdo::ObjectKind, DISPID>> seen;
    // DISPID 62 on an item throws, 73 and 41 answer with no object, and every other call proceeds
    // to the member itself.
    rdo::CallOutcome BeforeCall(rdo::ObjectKind kind, DISPID id) override
    {
        seen.emplace_back(kind, id);
        if (kind == rdo::ObjectKind::Item && id == 62)
            throw rdo::BackendError("injected");
        if (kind == rdo::ObjectKind::Item && (id == 73 || id == 41))
            return rdo::CallOutcome::NoObject;
        return rdo::CallOutcome::Proceed;
    }
};
} // namespace

TEST_F(ServerContract, AHookOfTheBackingSourceDecidesFirst)
{
    auto hooked = std::make_shared<HookedMessage>();
    // Swaps item 1 of the inbox fake for the hooked message, then fetches item 1 again so the new
    // object is backed by it.
    source->stores[0]->root->subfolders[0]->items[0] = hooked;
    Ref hookedItem(Get(items.get(), 9, kMethod, {1}));

    // The exception thrown by the hook comes back as DISP_E_EXCEPTION with the hook's message as
    // the description.
    Outcome size = Invoke(hookedItem.get(), 62, kGet);
    EXPECT_EQ(size.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(size.description, "injected");
    // NoObject on a member that returns an object gives a null VT_DISPATCH, the same answer as
    // NoObjectIsANullDispatch expects.
    Outcome none = Invoke(hookedItem.get(), 73, kGet);
    EXPECT_EQ(none.hr, S_OK);
    EXPECT_EQ(none.result.vt, VT_DISPATCH);
    EXPECT_EQ(none.result.pdispVal, nullptr);
    // "No object" for a member that yields none is a failure.
    EXPECT_EQ(Invoke(hookedItem.get(), 41, kGet).hr, DISP_E_EXCEPTION);
    // The attachments collection is backed by the item too, and asks as what it is.
    EXPECT_EQ(Invoke(hookedItem.get(), 73, kGet).hr, S_OK);
    // A call refused for its arguments never reaches the hook.
    hooked->seen.clear();
    // GetItemSize is get-only, so a method call is refused by the kind check before the hook runs,
    // and seen stays empty.
    EXPECT_EQ(Invoke(hookedItem.get(), 62, kMethod).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(hooked->seen.empty());
}
