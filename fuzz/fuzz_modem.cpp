// libFuzzer target: FuzzEntries::modemOutput.
#include "FuzzEntries.h"

// A broken promise aborts inside the entry, before this returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEntries::modemOutput(data, size);
    return 0;
}
