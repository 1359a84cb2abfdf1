/*
 * Builds billing data in the order a sale creates it: a reservation for a room, a bill for the
 * reservation, then lines and payments on that bill. The ids returned by one step are the
 * arguments of the next. Bills, lines and payments that cannot be added end the test program
 * through qFatal, so a test does not go on with incomplete data.
 */
#pragma once

#include "ConsumeClassUnit.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

#include <optional>

// A small restaurant to bill in: the shared record fixture, with bills opened, lines added and
// payments written through the billing classes themselves.
class Shop : public RecordFixture {
public:
    explicit Shop(TestDatabase &database)
        : RecordFixture(database)
    {
    }

    int room(const QString &name, int typeId, int capacity = 8)
    {
        // This method hides the base's room, so the base has to be named in the call.
        return RecordFixture::room(name, typeId, QStringLiteral("0"), capacity);
    }

    void setPrice(int itemId, double price)
    {
        db.exec("UPDATE RESOURCE SET UNIT_CHARGE = :price WHERE RESOURCE_ID = :id", {{"price", price}, {"id", itemId}});
    }

    // A reservation of a customer for a room; start "yyyy-MM-dd HH:mm:ss".
    int reservation(int servId, const QString &name, const QString &start, int roomId, const QString &payState = "JF4")
    {
        // The text must fit the format exactly: "2026-06-15 18:00:00" works, while "2026-6-15
        // 18:00:00" gives an invalid date.
        return booking(roomId, QDateTime::fromString(start, "yyyy-MM-dd HH:mm:ss"), payState, servId, name);
    }

    // Starts ordering for the reservation as the front desk does: consumption record and own account.
    int openBill(int destineId, const QString &when = "2026-06-15 12:00:00")
    {
        TConsume consume;
        consume.DESTINE_ID = destineId;
        // Customer and room are copied from the reservation, so the consumption record agrees with
        // it.
        consume.SERV_ID = db.value("SELECT SERV_ID FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toInt();
        consume.SERV_NAME = db.value("SELECT SERV_NAME FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toString();
        consume.ROOM_ID = db.value("SELECT ROOM_ID FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toInt();
        consume.ROOM_NAME = db.value("SELECT ROOM_NAME FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toString();
        consume.MANAGER_ID = 1;
        consume.CREATE_DATE = QDateTime::fromString(when, "yyyy-MM-dd HH:mm:ss");
        consume.STATE = "G0A";
        TConsumeInfoObj consumes;
        if (!consumes.AddConsume(consume))
            qFatal("AddConsume failed");
        const int billId = TConsumeInfoObj().GetBillIdOfDestine(destineId).value();
        // The id AddConsume reports and the one found through the reservation must agree, as
        // everything after this hangs on it.
        if (consumes.NewBillId() != billId)
            qFatal("AddConsume gave %d, the table holds %d", consumes.NewBillId(), billId);
        // The account needs the bill's id, so it comes second; pay later asks for the account of
        // the bill.
        TBillAccount account;
        account.BILL_ID = billId;
        account.STATE = "G0A";
        account.GROUP_FLAG = "0";
        if (!TBillAccountInfoObj().AddBillAccount(account))
            qFatal("AddBillAccount failed");
        return billId;
    }

    // Adds one line and returns its ROW_ID. Leaving out price hands over no unit price at all,
    // which differs from passing 0, a price of zero.
    int line(int billId, int itemId, double quantity, int methodId, std::optional<double> price = std::nullopt,
             double rate = 0, double handAmount = 0)
    {
        TBill bill;
        bill.BILL_ID = billId;
        bill.RESOURCE_ID = itemId;
        bill.RESOURCE_NAME = db.value("SELECT RESOURCE_NAME FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", itemId}}).toString();
        bill.RESOURCE_NUM = quantity;
        // rate goes to FEE_CHARGE and handAmount to SERV_CHARGE; both are plain doubles, so
        // swapped arguments would still compile.
        bill.FEE_CHARGE = rate;
        bill.SERV_CHARGE = handAmount;
        bill.DO_METHOD = methodId;
        bill.DO_METHOD_NAME = db.value("SELECT DO_METHOD_NAME FROM DO_METHOD WHERE DO_METHOD = :id", {{"id", methodId}}).toString();
        bill.SERV_MANAGER_NAME = "小李";
        bill.STATE = "G0A";
        bill.STA_FLAG = "0";
        bill.UNIT_CHARGE = price;
        if (!TBillInfoObj().AddBillLine(bill))
            qFatal("AddBillLine failed");
        // Asked right after the add, before another line can become the last.
        return lastId("BILL", "ROW_ID");
    }

    // A checkout's payment row for the bill under its current account.
    void pay(int billId, double due, int method = 1, int earnManager = 0, int cashier = 0,
             const QString &when = "2026-06-15 21:00:00", double card = 0, double roomFee = 0, double service = 0,
             double wholeDiscount = 0)
    {
        TPayBill row;
        row.BILL_ID = billId;
        // Looked up at payment time, so a bill moved to another account since openBill is paid
        // under the new one.
        row.BILL_ACCOUNT = TBillInfoObj().GetAccountOfBill(billId).value();
        row.PAY_METHOD = method;
        row.CARD_FEE_CHARGE = card;
        row.ROOM_CHARGE = roomFee;
        row.PEC_CHARGE = service;
        row.PEC_FEE_CHARGE = wholeDiscount;
        // The amount is written as given, not worked out from the lines or the other charges: due
        // 100 with card 20 hands over 100 and 20, not 80.
        row.DUE_CHARGE = due;
        row.EARN_MANAGER = earnManager;
        row.SY_MAN = cashier;
        row.CREATE_DATE = QDateTime::fromString(when, "yyyy-MM-dd HH:mm:ss");
        row.STATE = "G0A";
        if (!TPayBillInfoObj().AddPayBill(row))
            qFatal("AddPayBill failed");
    }

};
