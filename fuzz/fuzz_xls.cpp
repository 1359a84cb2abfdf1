// libFuzzer target: FuzzEntries::xlsWorkbook.
#include "FuzzEntries.h"

// Every call rewrites the process's one input file before reading.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEntries::xlsWorkbook(data, size);
    return 0;
}
