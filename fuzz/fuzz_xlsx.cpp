// libFuzzer target: FuzzEntries::xlsxWorkbook.
#include "FuzzEntries.h"

// The data belongs to libFuzzer; the entry copies it to a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEntries::xlsxWorkbook(data, size);
    return 0;
}
