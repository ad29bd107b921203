// Short ways to start the parts of a store model, so that a fixture reads like the store it
// describes:
//
//   auto store = model::Store("Mailbox")
//       .Add(model::Folder("Inbox")
//           .Add(model::Mail("Hello").From("Ann", "SMTP", "ann@example.com").Read(false)
//                    .Size(4096).Dated(model::FileTime::Utc(2024, 3, 1, 9, 30))
//                    .Attach(model::attach::ByValue("plan.pdf", 1200)))
//           .Sub(model::Folder("Projects")));
#pragma once

#include "tests/support/store_model.h"

#include <string>

namespace model {

// A store whose record key is derived from its name, so that fixtures are repeatable.
StoreModel Store(std::string displayName);
StoreModel Store(std::string displayName, const RecordKey& recordKey);

FolderModel Folder(std::string name, std::string containerClass = "IPF.Note");

// An item of any class with a subject; it starts read (MessageFlags = Read), with no size.
ItemModel Item(std::string messageClass, std::string subject);
ItemModel Mail(std::string subject);                                     // IPM.Note
ItemModel Appointment(std::string subject, FileTime start, FileTime end); // IPM.Appointment
ItemModel Contact(std::string fullName, std::string email = {});         // IPM.Contact
ItemModel Task(std::string subject);                                     // IPM.Task
ItemModel StickyNote(std::string text);                                  // IPM.StickyNote
ItemModel JournalEntry(std::string subject);                             // IPM.Activity

// Bytes of a given length with a repeatable, not too compressible pattern.
Binary PatternBytes(size_t size, uint32_t seed = 0);

// Attachments of each method. Names set both the short and the long file name and, from the
// text after the last dot, the extension (a name without a dot gets none); the size property
// starts at the length of the data, or at the size given.
namespace attach {
AttachmentModel ByValue(const std::string& fileName, Binary data);
AttachmentModel ByValue(const std::string& fileName, size_t size);
// Files linked by path, whose data stays outside the store.
AttachmentModel ByReference(const std::string& path, int32_t size = 0);
AttachmentModel ByReferenceResolve(const std::string& path, int32_t size = 0);
AttachmentModel ByReferenceOnly(const std::string& path, int32_t size = 0);
// A message inside the message; its size property starts at the message's own size.
AttachmentModel Embedded(ItemModel message);
// An OLE object; its data is held as binary.
AttachmentModel Ole(const std::string& name, Binary data);
} // namespace attach

} // namespace model
