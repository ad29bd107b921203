// A dispatch object that records every call it receives, for tests of the client side.
#pragma once

#include "platform/com/dispatch_object.h"

#include <functional>
#include <vector>

struct RecordedCall {
    DISPID id;
    WORD flags;
    std::vector<DISPID> named; // rgdispidNamedArgs as received
    std::vector<VARIANT> args; // rgvarg as received (copies, owned by the recorder)
    bool wantedResult;
};

class RecordingObject : public CDispatchObject {
public:
    std::vector<RecordedCall> calls;
    // Answers a call; the default answers S_OK with an empty result.
    std::function<HRESULT(const RecordedCall&, VARIANT*, EXCEPINFO*)> answer;
    std::vector<DispMember> members;

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT*) override
    {
        RecordedCall call{id, flags, {}, {}, result != nullptr};
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            call.named.push_back(params->rgdispidNamedArgs[i]);
        for (UINT i = 0; i < params->cArgs; ++i) {
            VARIANT copy;
            VariantInit(&copy);
            VariantCopy(&copy, &params->rgvarg[i]);
            call.args.push_back(copy);
        }
        calls.push_back(call);
        return answer ? answer(calls.back(), result, excep) : S_OK;
    }

protected:
    const std::vector<DispMember>& Members() const override { return members; }
    ~RecordingObject() override
    {
        for (auto& c : calls)
            for (auto& v : c.args)
                VariantClear(&v);
    }
};
