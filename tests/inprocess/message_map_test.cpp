// The message map lookup walks the chain from the most derived class: a derived class's entry
// for a message hides its base's, and the base's other entries still apply.
#include <gtest/gtest.h>

#include <string>

#include "../../Thread/afx/cmd_target.h"

namespace {

std::string g_ran;  // the handlers that ran, in order

class CBaseTarget : public CCmdTarget {
public:
    // Opens the map to the test; for a CDerivedTarget it has to be the derived class's map, where
    // the lookup starts.
    const AFX_MSGMAP* Map() const { return GetMessageMap(); }

protected:
    void OnPaint() { g_ran += "base paint;"; }
    void OnClickedA() { g_ran += "base A;"; }
    void OnClickedB() { g_ran += "base B;"; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_WM_PAINT()
    ON_BN_CLICKED(1, &CBaseTarget::OnClickedA)
    ON_BN_CLICKED(2, &CBaseTarget::OnClickedB)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
protected:
    // Not declared virtual, so the member pointer in the entry found decides which class's version
    // runs, not the target's type.
    void OnPaint() { g_ran += "derived paint;"; }
    void OnClickedA() { g_ran += "derived A;"; }

    DECLARE_MESSAGE_MAP()
};

// Has no entry for id 2, so a lookup of it must go on to the base's map.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_BN_CLICKED(1, &CDerivedTarget::OnClickedA)
    ON_WM_PAINT()
END_MESSAGE_MAP()

struct LookupCase {
    const char* label;
    // For WM_COMMAND id is the button's; a window message has none and gives 0.
    UINT message, id;
    const char* ran;  // nullptr: no entry
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.label; }

const LookupCase kLookupCases[] = {
    {"DerivedWindowMessageHidesBase", WM_PAINT, 0, "derived paint;"},
    {"DerivedCommandHidesBase", WM_COMMAND, 1, "derived A;"},
    {"BaseCommandStillApplies", WM_COMMAND, 2, "base B;"},
    {"NoEntry", WM_COMMAND, 3, nullptr},
};

class MessageMapLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(MessageMapLookup, FindsTheMostDerivedEntry) {
    const LookupCase& c = GetParam();
    CDerivedTarget target;
    // BN_CLICKED is 0, so passing it for WM_PAINT too adds no notification code to that lookup.
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(target.Map(), c.message, BN_CLICKED, c.id);
    if (c.ran == nullptr) {
        EXPECT_EQ(entry, nullptr);
        // Ends here because the call below dereferences the entry.
        return;
    }
    ASSERT_NE(entry, nullptr);
    // The string outlives a case, so text from an earlier one run in the same process would spoil
    // the comparison.
    g_ran.clear();
    AfxCallHandler(&target, *entry);
    EXPECT_EQ(g_ran, c.ran) << "the lookup did not find the most derived class's entry";
}

INSTANTIATE_TEST_SUITE_P(Chain, MessageMapLookup, testing::ValuesIn(kLookupCases),
                         [](const testing::TestParamInfo<LookupCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
