// The DISPIDs each object of the store server answers. They are fixed by what callers already
// send, so they never change; the typed wrappers (store/rdo_wrappers.h) use this same table.
#pragma once

#include "platform/com/automation.h"

namespace rdo::dispid {
constexpr DISPID SessionIsLoggedOn = 2, SessionLogon = 4, SessionStores = 6, SessionOpenStoreByID = 11,
                 SessionLogoff = 18;
constexpr DISPID StoresCount = 2, StoresItem = 0;
constexpr DISPID StoreDisplayName = 10, StoreRootFolder = 104, StoreOpenFolderByEntryID = 8;
constexpr DISPID FoldersGetFirst = 5, FoldersGetNext = 7, FoldersAdd = 4;
constexpr DISPID FolderName = 0, FolderDefaultItemClass = 7, FolderEntryID = 9, FolderStoreID = 12,
                 FolderItems = 17, FolderFolders = 18;
constexpr DISPID ItemsCount = 1, ItemsItem = 9;
constexpr DISPID MailFields = 3, MailItemDate = 41, MailSenderAddressText = 50, MailSenderName = 52,
                 MailSize = 62, MailUnread = 65, MailAttachments = 73;
constexpr DISPID AttachmentsCount = 80, AttachmentsItem = 4;
// This server's own members, which no caller of the original object model sends, numbered apart
// from every DISPID above. What a walked list (a folder's items or subfolders) could not vouch for,
// by kind (the argument: 0 entries missing, 1 the store's own damage, 2 read through a damaged part,
// 3 the folder itself could not be read, 4 subfolders refused with what lies below them), each the
// cause alone; the file a store is read from ("" when none).
constexpr DISPID ItemsReadGapPart = 0x7102, FoldersReadGapPart = 0x7103, StoreFilePath = 0x7104;
// How many subfolders the last walk of a list refused with what lies below them (depth read, path
// limit, the pass's budget); and why a folder is a stand-in for one that could not be handed out
// ("" for a folder).
constexpr DISPID FoldersRefusedCount = 0x7105, FolderRefusal = 0x7106;
constexpr DISPID AttachmentFields = 3, AttachmentFileName = 104, AttachmentType = 9, AttachmentSize = 14;
} // namespace rdo::dispid
