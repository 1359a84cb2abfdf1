// libFuzzer target: FuzzEntries::callerIdLines.
#include "FuzzEntries.h"

// Returning 0 lets libFuzzer keep the input in its corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEntries::callerIdLines(data, size);
    return 0;
}
