// A folder whose figures a report must neither split nor wrap: one sender reached through each of
// the three address sources in a different letter case, a sender known only by its sender text,
// sizes that a damaged store holds as negative numbers, and one extension in three letter cases.
// Walked, it gives one sender "Ann" <Ann@X.org> (3 mails, 300 bytes, 2 attachments of 100 bytes),
// one sender "Unknown..." <Eve@X.org> (2 mails, 60 bytes, 1 attachment of 0 bytes) and one type
// ".GIF" (3 attachments, 100 bytes); 5 items of 360 bytes in all.
#pragma once

#include "tests/support/store_builder.h"

namespace model {

inline FolderModel MixedCaseFolder()
{
    return Folder("Mixed")
        .Add(Mail("smtp").From("Ann", "SMTP", "Ann@X.org").Size(100).Attach(attach::ByValue("logo.GIF", 40)))
        .Add(Mail("headers")
                 .From("Ann", "EX", "/O=X/CN=ANN")
                 .Headers("Received: by x\r\nFrom: Ann <ANN@x.org>\r\n")
                 .Size(200)
                 .Attach(attach::ByValue("pic.gif", 60)))
        .Add(Mail("sender text").From("Ann", "EX", "ann@X.ORG").Size(-5))
        .Add(Mail("no name").From("", "EX", "Eve@X.org").Size(50).Attach(attach::ByValue("notes.Gif", 10).Size(-7)))
        .Add(Mail("no name, smtp").From("", "SMTP", "eve@x.org").Size(10));
}

} // namespace model
