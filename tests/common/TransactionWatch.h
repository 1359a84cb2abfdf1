#pragma once

#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Messages.h"

#include <QStringList>

// Watches the message boxes while it lives: every box goes on to the messages installed before
// (the test's recorder), and a box shown while a transaction is open on the main connection, which
// would hold every other desk's writes while it waits for a person, is written down.
class TransactionWatch final : public Messages {
public:
    TransactionWatch()
        : inner(appState().messages)
    {
        appState().messages = this;
    }
    ~TransactionWatch() override
    {
        if (appState().messages == this)
            appState().messages = inner;
    }
    TransactionWatch(const TransactionWatch &) = delete;
    TransactionWatch &operator=(const TransactionWatch &) = delete;

    MessageButton show(const MessageBox &box) override
    {
        if (mainConnection().inTransaction())
            insideTransaction.append(box.text);
        return inner ? inner->show(box) : MessageButton::Ok;
    }

    QStringList insideTransaction;

private:
    Messages *inner;
};
