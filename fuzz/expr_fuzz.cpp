// fuzz/expr_fuzz.cpp: the two integer-expression evaluators on their own:
// the preprocessor's #if conditions (with defined names replaced first) and
// the data-table field expressions (with label references). The first byte
// picks the evaluator, the rest is the expression text.
#include <string>
#include <string_view>

#include "datatables/expression.h"
#include "driver/driver.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "frontend/preprocessor.h"

namespace {

bool FindLabel(std::string_view Name, uint32_t* Offset, void*) {
    if (Name == "Start") {
        *Offset = 0x24;
        return true;
    }
    if (Name == "End") {
        *Offset = 0xFFFFFFFF;
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velt::ResetRunState();
    velt::AllocateLineBuffers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return -1;
    std::string Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    // What the program does before every input (the #define names below,
    // the log and the counters of the input before go).
    velt::ResetInputState();
    try {
        if (Data[0] & 1) {
            velt::DtExpressionContext Context;
            Context.Filename = "table.dsl";
            Context.Line = 1;
            Context.LabelOffset = &FindLabel;
            (void)velt::DtEvaluateExpression(Text.c_str(), Context);
        } else {
            velt::AddDefinition("X", "5", false);
            velt::AddDefinition("Y", "(X + 1) * X", false);
            velt::AddDefinition("E", "", false);
            velt::AddDefinition("SELF", "SELF + 1", false);
            (void)velt::EvaluateCondition(Text.c_str());
        }
    } catch (const velt::RunAborted&) {
        // The error limit ends a run by design.
    }
    return 0;
}
