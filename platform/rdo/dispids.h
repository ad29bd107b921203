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
// This server's own members, which no caller of the original object model sends: what a walked
// list (a folder's items or subfolders) could not vouch for. Numbered apart from every DISPID above.
constexpr DISPID ItemsReadGaps = 0x7100, FoldersReadGaps = 0x7101;
// The same by kind (the argument: 0 entries missing, 1 the store's own damage, 2 read through a
// damaged part), each the cause alone; and the file a store is read from ("" when none).
constexpr DISPID ItemsReadGapPart = 0x7102, FoldersReadGapPart = 0x7103, StoreFilePath = 0x7104;
constexpr DISPID AttachmentFields = 3, AttachmentFileName = 104, AttachmentType = 9, AttachmentSize = 14;
} // namespace rdo::dispid
