// Thin typed wrappers over the store server's objects: each operation is one late-bound call by
// a fixed DISPID. Failures raise COleException / COleDispatchException and are never caught here;
// an empty wrapper raises like a failed call.
#pragma once

#include "platform/com/dispatch_driver.h"
#include "platform/rdo/dispids.h"

#include <wx/string.h>

class CRdoSession : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    bool IsLoggedOn();
    void LogonSession(const VARIANT& profileName, const VARIANT& password, const VARIANT& showDialog,
                      const VARIANT& newSession, const VARIANT& parentWindowHandle, const VARIANT& noMailbox);
    IDispatch* GetStores();
    IDispatch* OpenStoreByID(const wxString& storeId, const VARIANT& flags);
    void LogoffSession();
};

class CRdoStores : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetStoreCount();
    IDispatch* GetStoreAt(const VARIANT& position);
};

// The kinds of what a walked list could not vouch for (the store server's numbering).
enum class ReadGapKind { EntriesMissing = 0, StoreDamage = 1, DamagedPart = 2, FolderUnread = 3, SubtreesRefused = 4 };

class CRdoStore : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    wxString GetDisplayName();
    // The file the store is read from; "" for a store without one.
    wxString GetFilePath();
    IDispatch* GetRootFolder();
    IDispatch* OpenFolderByEntryID(const wxString& entryId, const VARIANT& flags);
};

class CRdoFolders : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    IDispatch* GetFirstFolder();
    IDispatch* GetNextFolder();
    IDispatch* AddFolder(const wxString& name, const VARIANT& folderClass);
    // What the list, once walked, could not vouch for, by kind: the cause alone, "" when nothing
    // of that kind.
    wxString GetReadGapPart(ReadGapKind kind);
    // How many subfolders the walk refused with what lies below them (the cause: SubtreesRefused).
    long GetRefusedCount();
};

class CRdoFolder : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    wxString GetName();
    wxString GetDefaultItemClass();
    wxString GetEntryID();
    wxString GetStoreID();
    IDispatch* GetItems();
    IDispatch* GetSubFolders();
    // Why this is a stand-in for a folder that could not be handed out; "" for a folder.
    wxString GetRefusal();
};

class CRdoItems : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetItemCount();
    IDispatch* GetItemAt(const VARIANT& position);
    // What the list, once walked, could not vouch for, by kind: the cause alone, "" when nothing.
    wxString GetReadGapPart(ReadGapKind kind);
};

class CRdoMail : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    // The caller owns the returned VARIANT and clears it.
    VARIANT GetPropertyValue(const VARIANT& daslName);
    DATE GetItemDate();
    wxString GetSenderAddressText();
    wxString GetSenderName();
    long GetItemSize();
    bool GetUnread();
    IDispatch* GetAttachments();
};

class CRdoAttachments : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetAttachmentCount();
    IDispatch* GetAttachmentAt(const VARIANT& position);
};

class CRdoAttachment : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    VARIANT GetPropertyValue(const VARIANT& daslName);
    wxString GetFileName();
    long GetAttachmentType();
    long GetAttachmentSize();
};

// The DISPIDs the store server answers: one table, shared with the server.
namespace rdo_dispid = rdo::dispid;
