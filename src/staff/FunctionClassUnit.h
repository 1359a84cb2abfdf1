#pragma once

#include "FunctionTable.h"
#include "f_Public.h"

class ResultGrid;

// Grants of functions to staff members, and the rights check behind the function gate.
class TPFunctionInfoObj {
public:
    TPFunctionInfoObj();

    // The grant the writing operations use; callers fill it first.
    TPFunction &Function() { return record; }

    // True when the staff member holds a valid grant of the function; otherwise shows the refusal.
    bool CheckFunctionRight(int managerId, const QString &functionName);
    // The functions the staff member holds a valid grant of; nothing is shown (a failed query
    // has told the user and holds none).
    QStringList GrantedFunctions(int managerId);
    void ListFunctions(int managerId, ResultGrid &grid);
    bool AddFunction(const TPFunction &grant);
    bool DeleteFunction(const TPFunction &grant);
    bool UpdateReadFlag(const TPFunction &grant);
    bool UpdateFunctionState(const TPFunction &grant);

private:
    TPublic sql;
    TPFunction record;
};

// The rights object of this run: created with the main window, freed when it closes.
TPFunctionInfoObj *FunctionRights();
void setFunctionRights(TPFunctionInfoObj *rights);

// The gate every command of the main window passes: administrators pass without a query,
// everyone else needs a valid grant of the function.
bool PassFunctionGate(const QString &functionName);
// The same gate for what several functions open: a grant of any one of them passes; with none
// named, only administrators pass. One refusal at most.
bool PassAnyFunctionGate(const QStringList &functionNames);
