#include "app/reason_text.h"

#include <gtest/gtest.h>

// The store server's wording as it reaches the job, and what a row shows of it.
TEST(ShortReason, TheCauseComesFirstAndTheStoresFileAtMostOnce)
{
    // what labels the case in a failure message, reason is the raw text as it reaches the job, and
    // shown is the expected short form.
    const struct {
        const char* what;
        const char* reason;
        const char* shown;
    } cases[] = {
        {"an item under a lost index page",
         "cannot read item 57 of folder 33090 of '/m/a.pst': '/m/a.pst': the B-tree page at 0xD5F000 has the wrong type",
         "the B-tree page at 0xD5F000 has the wrong type"},
        {"a chain of objects down to a property",
         "cannot read property 0x0E080003 of attachment 1 of item 3 of folder 290 of '/m/a.pst': '/m/a.pst': block "
         "0x40 fails its checksum",
         "block 0x40 fails its checksum"},
        {"a cause that is a chain of its own",
         "cannot read item 2 of folder 290 of '/m/a.pst': cannot read the properties of folder 290 of '/m/a.pst': "
         "'/m/a.pst': block 0x48 fails its checksum",
         "block 0x48 fails its checksum"},
        {"a cause without the file", "cannot read subfolder 3 of folder 290 of '/m/a.pst': the folder is listed before, as subfolder 0",
         "the folder is listed before, as subfolder 0"},
        {"the file inside the cause",
         "cannot read item 1 of folder 2 of '/m/a.pst': read through a page that could not be checked ('/m/a.pst': the "
         "B-tree page at 0x200 fails its checksum)",
         "read through a page that could not be checked (the B-tree page at 0x200 fails its checksum)"},
        {"a file name with a quote and a colon", "cannot read item 1 of folder 2 of '/m/it's: mine.pst': '/m/it's: mine.pst': cut",
         "cut"},
        {"another file in the cause stays", "cannot read item 1 of folder 2 of '/m/a.pst': '/m/b.pst': gone",
         "'/m/b.pst': gone"},
        // Without a chain in front there is nothing to take off: a store left out needs its file.
        {"a store's own reason", "'/m/a.pst': the header is damaged", "'/m/a.pst': the header is damaged"},
        {"a list's sentence", "items were read through a damaged part of the file that could not be checked ('/m/a.pst': x)",
         "items were read through a damaged part of the file that could not be checked ('/m/a.pst': x)"},
        {"no file named", "cannot read the message store: no such node", "cannot read the message store: no such node"},
        {"a chain that names no cause", "cannot read item 1 of folder 2 of '/m/a.pst'", "cannot read item 1 of folder 2 of '/m/a.pst'"},
        {"the memory server's faults", "injected failure to fetch 'bad'", "injected failure to fetch 'bad'"},
        {"nothing", "", ""},
    };
    // The reason goes in through FromUTF8 and the result comes back through utf8_string, so each
    // case compares bytes against its literal.
    for (const auto& c : cases)
        EXPECT_EQ(ShortReason(wxString::FromUTF8(c.reason)).utf8_string(), c.shown) << c.what;
}
