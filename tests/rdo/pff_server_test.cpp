// The store server registered over the file backend, reached as the store reader reaches it:
// by ProgID, logged on to the stores of the profile, every call through the wrappers.
#include "platform/com/class_registry.h"
#include "platform/rdo/server.h"
#include "store/rdo_wrappers.h"
#include "tests/rdo/leak_checked_test.h"
#include "tests/rdo/pff_samples.h"
#include "tests/rdo/scoped_env.h"
#include "tests/rdo/scoped_time_zone.h"
#include "tests/rdo/wrapper_args.h"
#include "tests/report/report_test_files.h"

#include <gtest/gtest.h>

namespace {

// Walks the parent's subfolders in enumeration order and returns the first one whose name matches.
// If none matches, the returned wrapper holds a null dispatch pointer, which callers test before
// use.
CRdoFolder SubFolderNamed(CRdoFolder& parent, const wxString& name)
{
    CRdoFolders folders(parent.GetSubFolders());
    CRdoFolder folder(folders.GetFirstFolder());
    // The loop stops when GetNextFolder yields no dispatch after the last folder, or earlier on a
    // match, with that folder still attached.
    while (folder.m_lpDispatch && folder.GetName() != name)
        folder.AttachDispatch(folders.GetNextFolder());
    return folder;
}

class PffServer : public LeakCheckedTest {
protected:
    // The skip runs first, so the server is registered only when the sample stores are present.
    // TearDown revokes the same ProgID that the tests create sessions by.
    void SetUp() override
    {
        PEL_SKIP_WITHOUT_SAMPLES();
        rdo::RegisterStoreServer();
    }
    void TearDown() override { RevokeAutomationClass(L"Redemption.RDOSession"); }

    // The profile lists one store path per line. The environment variable points the server at it
    // and stays set while the optional member holds it.
    void WriteProfile(const std::string& text)
    {
        WriteBytes(dir.File("profile"), text);
        profile.emplace("PELMARINE_PROFILE", dir.File("profile").c_str());
    }

    // A failed CreateDispatch is only recorded as a failure, so the logon call still runs on the
    // wrapper.
    CRdoSession LoggedOn()
    {
        CRdoSession session;
        EXPECT_TRUE(session.CreateDispatch(L"Redemption.RDOSession"));
        session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0));
        return session;
    }

    // These members are declared first and in this order, so OLE is initialised before the others
    // and torn down after them.
    ScopedOleInit ole;
    ScopedTimeZone utc{"UTC"};
    TempDir dir;
    std::optional<ScopedEnv> profile;
};
} // namespace

TEST_F(PffServer, LogonWithoutAProfileIsRaised)
{
    // The variable names a file that is never written, so the logon has no profile to read.
    profile.emplace("PELMARINE_PROFILE", dir.File("no-profile").c_str());
    CRdoSession session;
    ASSERT_TRUE(session.CreateDispatch(L"Redemption.RDOSession"));
    EXPECT_THROW(session.LogonSession(COleVariant(wxString()), I4(0), I4(0), I4(1), I4(0), I4(0)),
                 COleDispatchException);
    EXPECT_FALSE(session.IsLoggedOn());
}

TEST_F(PffServer, WrappersReadARealStore)
{
    // The first store listed is a damaged sample. Store 1 then fails to open while store 2 still
    // opens, and indexes count from 1.
    WriteProfile(SamplePath("BROKEN_jmcleodfoss_truncated-in-header.pst") + "\n" +
                 SamplePath("pstsdk_sample2_ansi.pst") + "\n");
    CRdoSession session = LoggedOn();
    CRdoStores stores(session.GetStores());
    ASSERT_EQ(stores.GetStoreCount(), 2);
    // A store that cannot be read raises here rather than handing back an empty wrapper.
    EXPECT_THROW(stores.GetStoreAt(I4(1)), COleDispatchException);

    CRdoStore store(stores.GetStoreAt(I4(2)));
    EXPECT_EQ(store.GetDisplayName(), "sample2");
    CRdoFolder root(store.GetRootFolder());
    EXPECT_EQ(root.GetName(), "Top of Outlook data file");
    CRdoFolder folder = SubFolderNamed(root, "Sample2");
    ASSERT_TRUE(folder.m_lpDispatch);
    EXPECT_EQ(folder.GetDefaultItemClass(), "IPM.Note");
    CRdoFolders subfolders(root.GetSubFolders());
    // AddFolder raises rather than creating a folder in the sample store.
    EXPECT_THROW(subfolders.AddFolder("New", COleVariant(wxString("IPF.Note"))), COleDispatchException);

    CRdoItems items(folder.GetItems());
    ASSERT_EQ(items.GetItemCount(), 1);
    CRdoMail mail(items.GetItemAt(I4(1)));
    VARIANT subject = mail.GetPropertyValue(Dasl(0x0037001F));
    ASSERT_EQ(subject.vt, VT_BSTR);
    EXPECT_EQ(wxString(subject.bstrVal), "Here is a sample message");
    // The VARIANT owns its BSTR, so it is cleared once the comparison is done.
    VariantClear(&subject);
    EXPECT_EQ(mail.GetSenderName(), "Terry Mahaffey");
    EXPECT_EQ(mail.GetSenderAddressText(), "Terry Mahaffey <terrymah@microsoft.com>");
    EXPECT_EQ(mail.GetItemSize(), 103861);
    EXPECT_FALSE(mail.GetUnread());
    EXPECT_NEAR(mail.GetItemDate(), 40252.71675869814, 1e-9); // delivered 2010-03-15 17:12:07 UTC

    CRdoAttachments attachments(mail.GetAttachments());
    ASSERT_EQ(attachments.GetAttachmentCount(), 1);
    CRdoAttachment attachment(attachments.GetAttachmentAt(I4(1)));
    EXPECT_EQ(attachment.GetFileName(), "leah_thumper.jpg");
    EXPECT_EQ(attachment.GetAttachmentType(), 1);
    EXPECT_EQ(attachment.GetAttachmentSize(), 96760);
    VARIANT extension = attachment.GetPropertyValue(Dasl(0x3703001F));
    ASSERT_EQ(extension.vt, VT_BSTR);
    EXPECT_EQ(wxString(extension.bstrVal), ".jpg");
    VariantClear(&extension);
}

TEST_F(PffServer, IdsRecordedInOneSessionOpenInAnother)
{
    // Only the second store is used. Its folder's IDs are recorded and the first session logged
    // off before a fresh session opens them.
    WriteProfile(SamplePath("aspose-net_Outlook.pst") + "\n" + SamplePath("tghanem_user1@test.lab.pst") + "\n");
    wxString storeId, entryId;
    {
        CRdoSession first = LoggedOn();
        CRdoStore store(CRdoStores(first.GetStores()).GetStoreAt(I4(2)));
        CRdoFolder root(store.GetRootFolder());
        CRdoFolder parent = SubFolderNamed(root, "FolderWithTwoSubFolders");
        CRdoFolder folder = SubFolderNamed(parent, "SubFolder2");
        ASSERT_TRUE(folder.m_lpDispatch);
        storeId = folder.GetStoreID();
        entryId = folder.GetEntryID();
        first.LogoffSession();
    }
    CRdoSession second = LoggedOn();
    CRdoStore store(second.OpenStoreByID(storeId, I4(16)));
    EXPECT_EQ(store.GetDisplayName(), "user1@test.lab");
    CRdoFolder folder(store.OpenFolderByEntryID(entryId, I4(16)));
    EXPECT_EQ(folder.GetName(), "SubFolder2");
    EXPECT_EQ(folder.GetEntryID(), entryId);
    // A store ID shifted by two extra leading characters matches no store, and the first eight
    // characters of a valid entry ID match no folder, so both calls raise.
    EXPECT_THROW(second.OpenStoreByID("00" + storeId, I4(16)), COleDispatchException);
    EXPECT_THROW(store.OpenFolderByEntryID(entryId.Left(8), I4(16)), COleDispatchException);
}
