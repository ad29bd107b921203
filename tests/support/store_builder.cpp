/*
 * Builds the parts of a store model with defaults: a store whose record key is derived from its
 * name, folders with a container class, items of each class that start read, repeatable filler
 * bytes, and attachments of each method. The attach helpers share Named, which sets the method,
 * the names, the extension, the size and the rendering position. Linked adds the path properties
 * on top of that, and ByValue and Ole add the data.
 */
#include "tests/support/store_builder.h"

namespace model {

StoreModel Store(std::string displayName)
{
    // FNV-1a over the name, spread over 16 bytes: repeatable and never all zero.
    RecordKey key{};
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : displayName) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // After the name is hashed, each of the 16 key bytes takes one more hash step that mixes in
    // its index plus one, and keeps the top 8 bits.
    for (size_t i = 0; i < key.size(); ++i) {
        h ^= i + 1;
        h *= 1099511628211ULL;
        key[i] = static_cast<uint8_t>(h >> 56);
    }
    return Store(std::move(displayName), key);
}

StoreModel Store(std::string displayName, const RecordKey& recordKey)
{
    StoreModel s;
    s.displayName = std::move(displayName);
    s.recordKey = recordKey;
    return s;
}

FolderModel Folder(std::string name, std::string containerClass)
{
    FolderModel f;
    f.name = std::move(name);
    f.containerClass = std::move(containerClass);
    return f;
}

ItemModel Item(std::string messageClass, std::string subject)
{
    ItemModel item;
    // Every item starts with MessageFlags set to Read; a fixture marks an item unread afterwards
    // with Read(false).
    item.Class(std::move(messageClass)).Subject(std::move(subject)).Flags(msgflag::Read);
    return item;
}

ItemModel Mail(std::string subject) { return Item("IPM.Note", std::move(subject)); }

ItemModel Appointment(std::string subject, FileTime start, FileTime end)
{
    ItemModel item = Item("IPM.Appointment", std::move(subject));
    // Start and end as the plain MAPI properties; the named ones stay out of the model.
    item.Set(0x00600040, start).Set(0x00610040, end);
    return item;
}

ItemModel Contact(std::string fullName, std::string email)
{
    // The full name becomes both the subject and the display name; the email property is set only
    // when one is given.
    ItemModel item = Item("IPM.Contact", fullName);
    item.Set(tag::DisplayName, std::move(fullName));
    if (!email.empty())
        item.Set(tag::EmailAddress, std::move(email));
    return item;
}

ItemModel Task(std::string subject) { return Item("IPM.Task", std::move(subject)); }

ItemModel StickyNote(std::string text)
{
    // The text serves as both the subject and the body.
    ItemModel item = Item("IPM.StickyNote", text);
    item.Body(std::move(text));
    return item;
}

ItemModel JournalEntry(std::string subject) { return Item("IPM.Activity", std::move(subject)); }

Binary PatternBytes(size_t size, uint32_t seed)
{
    Binary data(size);
    // The seed is scaled and offset, so seed 0 still starts from a non-zero state; each byte is
    // then the low 8 bits of the state after three shift-xor steps.
    uint32_t x = seed * 2654435761u + 0x9E3779B9u;
    for (auto& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return data;
}

namespace attach {
namespace {
std::string BaseName(const std::string& path)
{
    // Both slash kinds count as separators, so "C:\Docs\a.doc" gives "a.doc".
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

AttachmentModel Named(AttachMethod method, const std::string& fileName, int32_t size)
{
    AttachmentModel a;
    a.Set(tag::AttachMethod, static_cast<int32_t>(method))
        .FileName(fileName)
        .LongFileName(fileName)
        .Set(tag::DisplayName, fileName)
        .Size(size)
        .Set(tag::RenderingPosition, int32_t{-1});
    // The extension runs from the last dot and keeps the dot and its case, so "sheet.XLSX" gives
    // ".XLSX".
    const auto dot = fileName.find_last_of('.');
    if (dot != std::string::npos)
        a.Extension(fileName.substr(dot));
    return a;
}

AttachmentModel Linked(AttachMethod method, const std::string& path, int32_t size)
{
    AttachmentModel a = Named(method, BaseName(path), size);
    a.Set(tag::AttachPathName, path).Set(tag::AttachLongPathName, path);
    return a;
}
} // namespace

AttachmentModel ByValue(const std::string& fileName, Binary data)
{
    AttachmentModel a = Named(AttachMethod::ByValue, fileName, static_cast<int32_t>(data.size()));
    a.Set(tag::AttachDataBinary, std::move(data));
    return a;
}

AttachmentModel ByValue(const std::string& fileName, size_t size)
{
    // The seed is the name length plus the size, so "notes.txt" at 12 bytes uses seed 9 + 12 = 21,
    // and the same name and size always give the same bytes.
    return ByValue(fileName, PatternBytes(size, static_cast<uint32_t>(fileName.size() + size)));
}

AttachmentModel ByReference(const std::string& path, int32_t size)
{
    return Linked(AttachMethod::ByReference, path, size);
}

AttachmentModel ByReferenceResolve(const std::string& path, int32_t size)
{
    return Linked(AttachMethod::ByReferenceResolve, path, size);
}

AttachmentModel ByReferenceOnly(const std::string& path, int32_t size)
{
    return Linked(AttachMethod::ByReferenceOnly, path, size);
}

AttachmentModel Embedded(ItemModel message)
{
    AttachmentModel a;
    // Subject and size are read from the message before it is moved into embedded below.
    a.Set(tag::AttachMethod, static_cast<int32_t>(AttachMethod::EmbeddedMessage))
        .Set(tag::DisplayName, message.Subject())
        .Size(message.Size())
        .Set(tag::RenderingPosition, int32_t{-1});
    a.embedded = std::make_unique<ItemModel>(std::move(message));
    return a;
}

AttachmentModel Ole(const std::string& name, Binary data)
{
    AttachmentModel a = Named(AttachMethod::Ole, name, static_cast<int32_t>(data.size()));
    a.Set(tag::AttachDataBinary, std::move(data));
    return a;
}
} // namespace attach

} // namespace model
