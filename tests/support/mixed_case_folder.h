// A folder whose figures a report must neither split nor wrap nor lump together: one sender
// reached through each of the three address sources in a different letter case, a sender known
// only by its sender text, a second name under the first one's address (as generated mail data
// gives every sender one placeholder address), sizes that a damaged store holds as negative
// numbers, and one extension in three letter cases. Walked, it gives the sender "Ann" <Ann@X.org>
// (3 mails, 300 bytes, 2 attachments of 100 bytes), "Unknown..." <Eve@X.org> (2 mails, 60 bytes,
// 1 attachment of 0 bytes) and "Cem" <ANN@x.org> (2 mails, 50 bytes), and one type ".GIF"
// (3 attachments, 100 bytes); 7 items of 410 bytes in all.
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
        .Add(Mail("no name, smtp").From("", "SMTP", "eve@x.org").Size(10))
        .Add(Mail("placeholder").From("Cem", "SMTP", "ANN@x.org").Size(30))
        .Add(Mail("placeholder, lower case").From("Cem", "SMTP", "ann@x.org").Size(20));
}

} // namespace model
