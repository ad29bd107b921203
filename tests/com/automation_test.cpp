/*
 * Tests the platform COM automation layer: BSTR lengths, VARIANT ownership and type conversion,
 * per-thread OLE initialisation, the process-wide ProgID class registry, and name lookup and
 * argument unpacking in dispatch objects. Reference counts are checked through
 * CDispatchObject::LiveObjects against the count taken at the start of each test, so objects alive
 * from elsewhere do not matter.
 */
#include "platform/com/automation.h"
#include "platform/com/class_registry.h"
#include "platform/com/dispatch_object.h"

#include "recording_object.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Bstr, KeepsLengthAndEmbeddedNul)
{
    const wchar_t text[] = {L'a', 0, L'b'};
    // The length is given explicitly, so the embedded NUL is kept and a terminator still follows
    // the three characters.
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[2], L'b');
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);
    // A null BSTR counts as empty, and freeing it does nothing.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    BSTR empty = SysAllocString(L"");
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(Variant, ClearReleasesObjectOnceAndCopyAddsReference)
{
    const long before = CDispatchObject::LiveObjects();
    auto* object = new RecordingObject;
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_DISPATCH;
    a.pdispVal = object; // takes the creation reference
    VARIANT b;
    VariantInit(&b);
    // VariantCopy adds a second reference, so clearing a leaves the object alive at before + 1
    // until b is cleared too.
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&a), S_OK); // a second clear has nothing left to release
    EXPECT_EQ(CDispatchObject::LiveObjects(), before + 1);
    VariantClear(&b);
    EXPECT_EQ(CDispatchObject::LiveObjects(), before);
}

TEST(Variant, ChangeTypeTable)
{
    struct Case {
        VARIANT in;
        VARTYPE to;
        HRESULT hr;
    };
    VARIANT i4{};
    i4.vt = VT_I4;
    // 70000 does not fit in VT_I2, whose largest value is 32767, hence the overflow case below.
    i4.lVal = 70000;
    VARIANT r8{};
    r8.vt = VT_R8;
    r8.dblVal = 2.5;
    VARIANT err{};
    err.vt = VT_ERROR;
    // An error variant converts to nothing in the table, not even to text.
    err.scode = DISP_E_PARAMNOTFOUND;
    VARIANT empty{};
    // Empty converts to a number or an empty string but not to an object.
    empty.vt = VT_EMPTY;
    const Case cases[] = {
        {i4, VT_R8, S_OK},      {i4, VT_I2, DISP_E_OVERFLOW}, {i4, VT_BSTR, S_OK}, {r8, VT_I4, S_OK},
        {err, VT_I4, DISP_E_TYPEMISMATCH}, {err, VT_BSTR, DISP_E_TYPEMISMATCH}, {empty, VT_I4, S_OK},
        {empty, VT_BSTR, S_OK}, {empty, VT_DISPATCH, DISP_E_TYPEMISMATCH},
    };
    for (const auto& c : cases) {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &c.in, 0, c.to), c.hr) << "from " << c.in.vt << " to " << c.to;
        // The output type is checked only for conversions expected to succeed; for failures only
        // the HRESULT is compared.
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(out.vt, c.to);
        }
        VariantClear(&out);
    }
    VARIANT text;
    VariantInit(&text);
    VariantChangeType(&text, &i4, 0, VT_BSTR);
    EXPECT_EQ(BstrToWString(text.bstrVal), L"70000");
    VARIANT back;
    VariantInit(&back);
    // The text made from 70000 converts back to the same number, so the round trip through VT_BSTR
    // loses nothing.
    ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_I4), S_OK);
    EXPECT_EQ(back.lVal, 70000);
    VariantClear(&text);
}

TEST(OleInit, NestsPerThreadAndReportsBuildVersion)
{
    // Only the high 16 bits of the build version are compared.
    EXPECT_EQ(CoBuildVersion() >> 16, 23u);
    // Runs on a new thread so that any initialisation left on the test's main thread cannot affect
    // the counts.
    std::thread([] {
        EXPECT_FALSE(IsOleInitialized());
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        // A second initialise on the same thread returns S_FALSE and needs its own uninitialise:
        // after one OleUninitialize the thread is still initialised, and after two it is not.
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        OleUninitialize();
        EXPECT_TRUE(IsOleInitialized());
        OleUninitialize();
        EXPECT_FALSE(IsOleInitialized());
    }).join();
}

TEST(ClassRegistry, CreatesByProgIdOnlyOnInitialisedThread)
{
    const long before = CDispatchObject::LiveObjects();
    CLSID clsid{};
    // An unregistered ProgID fails with CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID(L"Test.Nothing", &clsid), CO_E_CLASSSTRING);
    {
        ScopedAutomationClass reg(L"Test.Recorder", [] { return new RecordingObject; });
        // Lookup ignores case: the class registered as Test.Recorder is found as test.RECORDER.
        ASSERT_EQ(CLSIDFromProgID(L"test.RECORDER", &clsid), S_OK);
        void* object = nullptr;
        // A thread that never called OleInitialize gets CO_E_NOTINITIALIZED, and the output
        // pointer stays null.
        std::thread([&] {
            EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object),
                      CO_E_NOTINITIALIZED);
        }).join();
        EXPECT_EQ(object, nullptr);

        // ScopedOleInit initialises this thread for the rest of the scope, so creation now
        // succeeds and makes exactly one new object.
        ScopedOleInit ole;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object), S_OK);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(CDispatchObject::LiveObjects(), before + 1);
        // Releasing the only reference destroys the object; after the scope the count is back to
        // before and the ProgID no longer resolves.
        static_cast<IDispatch*>(object)->Release();
    }
    EXPECT_EQ(CDispatchObject::LiveObjects(), before);
    EXPECT_EQ(CLSIDFromProgID(L"Test.Recorder", &clsid), CO_E_CLASSSTRING);
}

TEST(ClassRegistry, ScopedRegistrationRestoresThePreviousClass)
{
    // This factory returns null, so creating from it fails with E_FAIL, which tells it apart from
    // the scoped registration.
    RegisterAutomationClass(L"Test.Layered", [] { return nullptr; });
    {
        // The scoped registration hides the outer one, and on leaving the scope it puts the outer
        // factory back instead of removing the ProgID.
        ScopedAutomationClass stand_in(L"Test.Layered", [] { return new RecordingObject; });
        ScopedOleInit ole;
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(L"Test.Layered", &clsid), S_OK);
        void* object = nullptr;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object), S_OK);
        static_cast<IDispatch*>(object)->Release();
    }
    ScopedOleInit ole;
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Test.Layered", &clsid), S_OK);
    void* object = nullptr;
    // E_FAIL shows that the outer, null-returning factory is active again.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, &object), E_FAIL);
    // Removes the outer registration so the registry is left as the test found it.
    RevokeAutomationClass(L"Test.Layered");
}

TEST(DispatchObject, NamesAndNamedParametersIgnoreCase)
{
    auto* object = new RecordingObject;
    // SaveAs has DISPID 7, and its named parameters get their position as ID: FileName 0,
    // FileFormat 1.
    object->members = {{L"SaveAs", 7, {L"FileName", L"FileFormat"}}};
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"saveas"), const_cast<LPOLESTR>(L"FILEFORMAT"),
                        const_cast<LPOLESTR>(L"Bogus")};
    DISPID ids[3];
    // The first name is the member and the rest are its parameter names, all matched without case;
    // one unknown name makes the call return DISP_E_UNKNOWNNAME, but the known names still get
    // their IDs and the unknown one gets DISPID_UNKNOWN.
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 3, LOCALE_SYSTEM_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"Quit")};
    // A member name the object lacks fails the same way.
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_SYSTEM_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    object->Release();
}

TEST(DispArgs, NamedFirstThenPositionalFromTheEnd)
{
    // Two named arguments (ids 5 and 6) in front, then the positional ones reversed: p0 = 10, p1 = 20.
    VARIANT rg[4];
    for (auto& v : rg) {
        VariantInit(&v);
        v.vt = VT_I4;
    }
    rg[0].lVal = 50;
    rg[1].lVal = 60;
    rg[2].lVal = 20;
    rg[3].lVal = 10;
    DISPID named[] = {5, 6};
    // Four arguments, two of them named, so rg[0] and rg[1] hold named IDs 5 and 6, and rg[2] and
    // rg[3] are the positional ones from last to first.
    DISPPARAMS params{rg, named, 4, 2};
    DispArgs args(&params);
    ASSERT_EQ(args.PositionalCount(), 2u);
    EXPECT_EQ(args.Positional(0)->lVal, 10);
    EXPECT_EQ(args.Positional(1)->lVal, 20);
    // An index past the positional count gives null instead of reaching into the named arguments.
    EXPECT_EQ(args.Positional(2), nullptr);
    EXPECT_EQ(args.Named(6)->lVal, 60);
    // A DISPID that is not among the named IDs gives null.
    EXPECT_EQ(args.Named(7), nullptr);
}
