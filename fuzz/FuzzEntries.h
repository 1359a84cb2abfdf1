#pragma once

#include <cstddef>
#include <cstdint>

// What the fuzzers feed: the outside inputs of the program, each taken the way the program
// takes it. Each entry aborts when the input breaks a promise its reader makes (beyond crashing,
// which the sanitizers catch). The fuzzers (built with clang's libFuzzer) and the corpus test
// (every file of fuzz/corpus once, in the normal build) call the same entries.
namespace FuzzEntries {

// A workbook file as the import reads it: opened as .xlsx (or as legacy .xls), every sheet
// read, then read as the customer workbook and as the menu workbook.
void xlsxWorkbook(const uint8_t *data, size_t size);
void xlsWorkbook(const uint8_t *data, size_t size);
// What a caller-ID writer sends on the local socket: lines, each checked and queued as the
// source does, then taken as the booking form takes them.
void callerIdLines(const uint8_t *data, size_t size);
// What a caller-ID modem says, in pieces of any size.
void modemOutput(const uint8_t *data, size_t size);

} // namespace FuzzEntries
