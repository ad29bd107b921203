/*
 * Maps each typed store-server call onto the dispatch driver that every class here inherits. A
 * getter or method is a single InvokeHelper or GetProperty call with its fixed DISPID, a result
 * VARTYPE and any arguments. Four local helpers cover the common shapes (text, text with one int
 * argument, long and object), so most members are one line. A session yields the store list, a
 * store its root folder, a folder its subfolder and item lists, and a mail item its attachments.
 * Each step returns an IDispatch* that the caller attaches to the next wrapper.
 */
#include "rdo_wrappers.h"

using namespace rdo_dispid;

namespace {
// The result starts empty and is returned as the driver left it.
template <class Driver>
wxString GetText(Driver& d, DISPID id)
{
    wxString text;
    d.GetProperty(id, VT_BSTR, &text);
    return text;
}

// A property get with one int argument; the read-gap getters pass the kind's number through it.
template <class Driver>
wxString GetTextOf(Driver& d, DISPID id, int argument)
{
    wxString text;
    d.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &text, {DispArg(argument)});
    return text;
}

// Starts at 0, so the result is 0 unless the call writes the value.
template <class Driver>
long GetLong(Driver& d, DISPID id)
{
    long value = 0;
    d.GetProperty(id, VT_I4, &value);
    return value;
}

// Defaults to a property get with no arguments; the enumeration and Item calls pass
// DISPATCH_METHOD instead. The pointer is handed back as the call left it; the helper neither
// keeps nor releases it.
template <class Driver>
IDispatch* GetObject(Driver& d, DISPID id, WORD flags = DISPATCH_PROPERTYGET, std::initializer_list<DispArg> args = {})
{
    IDispatch* object = nullptr;
    d.InvokeHelper(id, flags, VT_DISPATCH, &object, args);
    return object;
}
} // namespace

bool CRdoSession::IsLoggedOn()
{
    // VT_BOOL arrives as VARIANT_TRUE (-1) or VARIANT_FALSE (0), so the test is against zero and
    // not against 1.
    int value = 0;
    GetProperty(SessionIsLoggedOn, VT_BOOL, &value);
    return value != 0;
}

void CRdoSession::LogonSession(const VARIANT& profileName, const VARIANT& password, const VARIANT& showDialog,
                               const VARIANT& newSession, const VARIANT& parentWindowHandle,
                               const VARIANT& noMailbox)
{
    // The six arguments pass through in the declared order; VT_EMPTY with a null result means no
    // return value is read.
    InvokeHelper(SessionLogon, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 {profileName, password, showDialog, newSession, parentWindowHandle, noMailbox});
}

IDispatch* CRdoSession::GetStores() { return GetObject(*this, SessionStores); }

IDispatch* CRdoSession::OpenStoreByID(const wxString& storeId, const VARIANT& flags)
{
    // The store ID goes first, then the flags, as the method's two arguments.
    return GetObject(*this, SessionOpenStoreByID, DISPATCH_METHOD, {storeId, flags});
}

void CRdoSession::LogoffSession() { InvokeHelper(SessionLogoff, DISPATCH_METHOD, VT_EMPTY, nullptr); }

long CRdoStores::GetStoreCount() { return GetLong(*this, StoresCount); }

IDispatch* CRdoStores::GetStoreAt(const VARIANT& position)
{
    // Item is read here as a property get with the position as its argument, while the item and
    // attachment lists call it as a method.
    return GetObject(*this, StoresItem, DISPATCH_PROPERTYGET, {position});
}

wxString CRdoStore::GetDisplayName() { return GetText(*this, StoreDisplayName); }
wxString CRdoStore::GetFilePath() { return GetText(*this, StoreFilePath); }
IDispatch* CRdoStore::GetRootFolder() { return GetObject(*this, StoreRootFolder); }

IDispatch* CRdoStore::OpenFolderByEntryID(const wxString& entryId, const VARIANT& flags)
{
    return GetObject(*this, StoreOpenFolderByEntryID, DISPATCH_METHOD, {entryId, flags});
}

// Both are argument-less method calls; the wrapper holds no state, so the walk's position lives in
// the server object.
IDispatch* CRdoFolders::GetFirstFolder() { return GetObject(*this, FoldersGetFirst, DISPATCH_METHOD); }
IDispatch* CRdoFolders::GetNextFolder() { return GetObject(*this, FoldersGetNext, DISPATCH_METHOD); }

IDispatch* CRdoFolders::AddFolder(const wxString& name, const VARIANT& folderClass)
{
    return GetObject(*this, FoldersAdd, DISPATCH_METHOD, {name, folderClass});
}

// The kind goes as its enum number: ReadGapKind::SubtreesRefused is sent as 4.
wxString CRdoFolders::GetReadGapPart(ReadGapKind kind) { return GetTextOf(*this, FoldersReadGapPart, static_cast<int>(kind)); }
long CRdoFolders::GetRefusedCount() { return GetLong(*this, FoldersRefusedCount); }

wxString CRdoFolder::GetName() { return GetText(*this, FolderName); }
wxString CRdoFolder::GetDefaultItemClass() { return GetText(*this, FolderDefaultItemClass); }
wxString CRdoFolder::GetEntryID() { return GetText(*this, FolderEntryID); }
wxString CRdoFolder::GetStoreID() { return GetText(*this, FolderStoreID); }
IDispatch* CRdoFolder::GetItems() { return GetObject(*this, FolderItems); }
IDispatch* CRdoFolder::GetSubFolders() { return GetObject(*this, FolderFolders); }
wxString CRdoFolder::GetRefusal() { return GetText(*this, FolderRefusal); }

long CRdoItems::GetItemCount() { return GetLong(*this, ItemsCount); }

IDispatch* CRdoItems::GetItemAt(const VARIANT& position)
{
    return GetObject(*this, ItemsItem, DISPATCH_METHOD, {position});
}

wxString CRdoItems::GetReadGapPart(ReadGapKind kind) { return GetTextOf(*this, ItemsReadGapPart, static_cast<int>(kind)); }

VARIANT CRdoMail::GetPropertyValue(const VARIANT& daslName)
{
    // VariantInit makes the result VT_EMPTY before the call, so the caller can clear it whatever
    // the call wrote.
    VARIANT value;
    VariantInit(&value);
    // The DASL name is the single argument; VT_VARIANT asks for the value in whatever type it has.
    InvokeHelper(MailFields, DISPATCH_PROPERTYGET, VT_VARIANT, &value, {daslName});
    return value;
}

DATE CRdoMail::GetItemDate()
{
    // DATE is a double that counts days from the OLE epoch, with the time of day as the fraction.
    double date = 0;
    GetProperty(MailItemDate, VT_DATE, &date);
    return date;
}

wxString CRdoMail::GetSenderAddressText() { return GetText(*this, MailSenderAddressText); }
wxString CRdoMail::GetSenderName() { return GetText(*this, MailSenderName); }
long CRdoMail::GetItemSize() { return GetLong(*this, MailSize); }

bool CRdoMail::GetUnread()
{
    int value = 0;
    // Same VT_BOOL reading as IsLoggedOn: any nonzero value counts as unread.
    GetProperty(MailUnread, VT_BOOL, &value);
    return value != 0;
}

IDispatch* CRdoMail::GetAttachments() { return GetObject(*this, MailAttachments); }

long CRdoAttachments::GetAttachmentCount() { return GetLong(*this, AttachmentsCount); }

IDispatch* CRdoAttachments::GetAttachmentAt(const VARIANT& position)
{
    return GetObject(*this, AttachmentsItem, DISPATCH_METHOD, {position});
}

VARIANT CRdoAttachment::GetPropertyValue(const VARIANT& daslName)
{
    VARIANT value;
    VariantInit(&value);
    // Same pattern as the mail item's field read: an initialised VARIANT, the DASL name as the
    // only argument, and the caller owns the result.
    InvokeHelper(AttachmentFields, DISPATCH_PROPERTYGET, VT_VARIANT, &value, {daslName});
    return value;
}

wxString CRdoAttachment::GetFileName() { return GetText(*this, AttachmentFileName); }
long CRdoAttachment::GetAttachmentType() { return GetLong(*this, AttachmentType); }
long CRdoAttachment::GetAttachmentSize() { return GetLong(*this, AttachmentSize); }
