#pragma once

#include "ResultTable.h"

// Tests record what a record class shows in a plain table.
using RecordingGrid = ResultTable;
