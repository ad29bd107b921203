/*
 * Tests COleDispatchDriver's client side against RecordingObject, which stores a copy of every
 * Invoke it receives: argument order and types, property puts, result conversion, failures raised
 * as exceptions, reference counting across copies, and creation by ProgID. Each test reads the
 * recorded calls, or sets the answers, through a raw pointer while the driver holds the reference.
 */
#include "platform/com/class_registry.h"
#include "platform/com/dispatch_driver.h"

#include "recording_object.h"

#include <gtest/gtest.h>

namespace {
// A driver over a fresh recorder; the test keeps a raw pointer to read what it received.
struct Fixture {
    // The driver takes over the creation reference, so the recorder is destroyed together with the
    // fixture's driver.
    RecordingObject* object = new RecordingObject;
    COleDispatchDriver driver{object};
};

// Any non-string variant gives "?" so that a wrong type shows up as a mismatch in the comparison.
wxString Text(const VARIANT& v) { return v.vt == VT_BSTR ? wxString(v.bstrVal, SysStringLen(v.bstrVal)) : "?"; }
} // namespace

TEST(DispatchDriver, PassesArgumentsInReverseOrder)
{
    Fixture f;
    // Arguments are listed in call order but sent reversed, so the integer 16 lands in args[0] and
    // the text in args[1].
    f.driver.InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, {wxString("store-id"), 16});
    ASSERT_EQ(f.object->calls.size(), 1u);
    const auto& call = f.object->calls[0];
    EXPECT_EQ(call.id, 11);
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    // A VT_EMPTY result type with a null result pointer means no result is asked for.
    EXPECT_FALSE(call.wantedResult);
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0].vt, VT_I4); // last parameter first
    EXPECT_EQ(call.args[0].lVal, 16);
    EXPECT_EQ(call.args[1].vt, VT_BSTR);
    EXPECT_EQ(Text(call.args[1]), "store-id");
    EXPECT_TRUE(call.named.empty());
}

TEST(DispatchDriver, PutSendsValueAsNamedPropertyPut)
{
    Fixture f;
    // A put carries its value as a single argument named DISPID_PROPERTYPUT, the form dispatch
    // objects expect for property puts.
    f.driver.SetProperty(4, DispArg(true));
    const auto& call = f.object->calls.at(0);
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(call.named.size(), 1u);
    EXPECT_EQ(call.named[0], DISPID_PROPERTYPUT);
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].vt, VT_BOOL);
    // true is sent as VARIANT_TRUE, not as 1.
    EXPECT_EQ(call.args[0].boolVal, VARIANT_TRUE);
    EXPECT_FALSE(call.wantedResult);
}

TEST(DispatchDriver, ConvertsResults)
{
    Fixture f;
    // Each property ID answers with a different type so that each conversion is exercised; ID 5
    // answers a number that is then requested as text.
    f.object->answer = [](const RecordedCall& c, VARIANT* r, EXCEPINFO*) {
        switch (c.id) {
        case 1: return ReturnString(r, "O'Brien");
        case 2: return ReturnLong(r, 42);
        case 3: return ReturnBool(r, true);
        case 4: return ReturnDate(r, 45000.5);
        default: return ReturnLong(r, 7);
        }
    };
    wxString text;
    long number = 0;
    int flag = 0;
    double date = 0;
    wxString numberText;
    f.driver.GetProperty(1, VT_BSTR, &text);
    f.driver.GetProperty(2, VT_I4, &number);
    // A VT_BOOL result is stored into an int as 1.
    f.driver.GetProperty(3, VT_BOOL, &flag);
    f.driver.GetProperty(4, VT_DATE, &date);
    f.driver.GetProperty(5, VT_BSTR, &numberText);
    EXPECT_EQ(text, "O'Brien");
    EXPECT_EQ(number, 42);
    EXPECT_EQ(flag, 1);
    EXPECT_DOUBLE_EQ(date, 45000.5);
    // The number 7 comes back as the text "7" because the requested result type is VT_BSTR.
    EXPECT_EQ(numberText, "7");
}

TEST(DispatchDriver, ObjectResultCarriesOneReference)
{
    const long before = CDispatchObject::LiveObjects();
    {
        Fixture f;
        f.object->answer = [](const RecordedCall&, VARIANT* r, EXCEPINFO*) {
            return ReturnObject(r, new RecordingObject);
        };
        IDispatch* child = nullptr;
        f.driver.GetProperty(6, VT_DISPATCH, &child);
        ASSERT_NE(child, nullptr);
        // before + 2 counts the fixture's recorder and the child, whose single reference is now
        // held in child.
        EXPECT_EQ(CDispatchObject::LiveObjects(), before + 2);
        COleDispatchDriver owner;
        // AttachDispatch gives that reference to owner, so leaving the scope releases both objects
        // and the count returns to before.
        owner.AttachDispatch(child);
    }
    EXPECT_EQ(CDispatchObject::LiveObjects(), before);
}

TEST(DispatchDriver, FailuresRaiseTheTwoExceptionKinds)
{
    Fixture f;
    f.object->answer = [](const RecordedCall& c, VARIANT* r, EXCEPINFO* e) -> HRESULT {
        if (c.id == 1)
            return ReturnError(e, "store", "no such folder", E_INVALIDARG);
        if (c.id == 2)
            return DISP_E_MEMBERNOTFOUND;
        // ID 3 succeeds but returns an error variant, which cannot become either a number or an
        // object.
        VariantClear(r);
        r->vt = VT_ERROR;
        r->scode = DISP_E_PARAMNOTFOUND;
        return S_OK;
    };
    try {
        f.driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr);
        FAIL() << "no exception";
    } catch (const COleDispatchException& e) {
        EXPECT_EQ(e.m_strDescription, "no such folder");
        EXPECT_EQ(e.m_strSource, "store");
        EXPECT_EQ(e.m_scError, E_INVALIDARG);
    }
    try {
        f.driver.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr);
        FAIL() << "no exception";
    } catch (const COleException& e) {
        EXPECT_EQ(e.m_sc, DISP_E_MEMBERNOTFOUND);
    }
    // A result that cannot become the declared type is a failed call too.
    long number = 0;
    EXPECT_THROW(f.driver.GetProperty(3, VT_I4, &number), COleException);
    IDispatch* none = nullptr;
    EXPECT_THROW(f.driver.GetProperty(3, VT_DISPATCH, &none), COleException);
}

TEST(DispatchDriver, EmptyDriverFailsWithoutCalling)
{
    COleDispatchDriver empty;
    wxString text;
    // With no dispatch pointer the driver throws COleException instead of calling anything.
    EXPECT_THROW(empty.GetProperty(0, VT_BSTR, &text), COleException);
}

TEST(DispatchDriver, CopiesAndAssignmentsCountReferences)
{
    const long before = CDispatchObject::LiveObjects();
    {
        COleDispatchDriver a(new RecordingObject);
        COleDispatchDriver b(a); // adds a reference
        COleDispatchDriver c;
        c = b;                   // adds another
        // Assigning a new driver releases c's reference to the first object before c takes the
        // second object.
        c = COleDispatchDriver(new RecordingObject); // c lets go of the first object
        a.ReleaseDispatch();
        EXPECT_EQ(a.m_lpDispatch, nullptr);
        // before + 2 counts the first object, still held by b, and the second, held by c.
        EXPECT_EQ(CDispatchObject::LiveObjects(), before + 2);
        b.ReleaseDispatch(); // last reference of the first object
        EXPECT_EQ(CDispatchObject::LiveObjects(), before + 1);
    }
    EXPECT_EQ(CDispatchObject::LiveObjects(), before);

    // Without auto-release the driver never releases what it was given.
    auto* kept = new RecordingObject;
    {
        COleDispatchDriver borrowed;
        // The test keeps the only reference and releases it itself at the end.
        borrowed.AttachDispatch(kept, false);
    }
    EXPECT_EQ(CDispatchObject::LiveObjects(), before + 1);
    kept->Release();
}

TEST(DispatchDriver, CreateDispatchByProgId)
{
    // Initialisation comes first, because creation fails on a thread that is not initialised.
    ScopedOleInit ole;
    COleDispatchDriver driver;
    // CreateDispatch returns false for an unregistered ProgID and true once a factory is
    // registered under that name.
    EXPECT_FALSE(driver.CreateDispatch(L"Test.Missing"));
    ScopedAutomationClass reg(L"Test.Made", [] { return new RecordingObject; });
    EXPECT_TRUE(driver.CreateDispatch(L"Test.Made"));
    EXPECT_NE(driver.m_lpDispatch, nullptr);
}
