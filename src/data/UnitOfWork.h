#pragma once

#include "UnitDataConnPool.h"

#include "HeldMessages.h"

#include <optional>

// Runs the steps of one unit of work in a transaction that takes the write lock first, and
// commits when the result they return says it is done (a refusal rolls back). The boxes of
// statements that fail are held until the transaction has ended, so that none is open while the
// lock is held. std::nullopt when the transaction could not begin or commit, or when a step
// failed (the steps' own std::nullopt): the caller then reports its failure text.
template <typename Result, typename Steps, typename IsDone>
std::optional<Result> RunUnitOfWork(const Steps &steps, const IsDone &isDone)
{
    HeldMessages held; // declared before the guard: outlives the transaction
    std::optional<Result> result;
    {
        TransactionGuard guard;
        if (guard.beganOrSay()) {
            result = steps();
            if (result && isDone(*result) && !guard.commitOrSay())
                result.reset();
        }
    }
    held.release();
    return result;
}
