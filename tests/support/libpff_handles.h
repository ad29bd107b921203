// Owning handles for libpff in tests: errors, items and open files, freed on every path, and
// the two calls every test makes (open a file, fetch a child item) with failures reported.
#pragma once

#include <gtest/gtest.h>

#include <libpff.h>

#include <memory>
#include <string>

namespace libpff_test {

struct Error {
    libpff_error_t* e = nullptr;
    ~Error()
    {
        if (e)
            libpff_error_free(&e);
    }
    std::string Text()
    {
        char text[1024] = "";
        if (e)
            libpff_error_backtrace_sprint(e, text, sizeof text);
        return text;
    }
};

struct ItemFree {
    void operator()(libpff_item_t* p) const { libpff_item_free(&p, nullptr); }
};
using Item = std::unique_ptr<libpff_item_t, ItemFree>;

struct FileFree {
    void operator()(libpff_file_t* f) const
    {
        libpff_file_close(f, nullptr);
        libpff_file_free(&f, nullptr);
    }
};
using File = std::unique_ptr<libpff_file_t, FileFree>;

// The file opened read-only; null (and a test failure) when libpff refuses it.
inline File Open(const std::string& path)
{
    Error err;
    libpff_file_t* f = nullptr;
    if (libpff_file_initialize(&f, &err.e) != 1)
        return nullptr;
    if (libpff_file_open(f, path.c_str(), LIBPFF_OPEN_READ, &err.e) != 1) {
        ADD_FAILURE() << "libpff cannot open " << path << ": " << err.Text();
        libpff_file_free(&f, nullptr);
        return nullptr;
    }
    return File(f);
}

// The item `get(&item, &error)` fetches; null (and a test failure) when it fails.
template <typename Get> Item Child(Get get)
{
    Error err;
    libpff_item_t* p = nullptr;
    const int r = get(&p, &err.e);
    EXPECT_EQ(r, 1) << err.Text();
    return Item(r == 1 ? p : nullptr);
}

} // namespace libpff_test
