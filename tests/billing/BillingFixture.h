#pragma once

#include "ConsumeClassUnit.h"

#include "TestDatabase.h"

#include <optional>

// A small restaurant to bill in: catalogue items, order methods, rooms, reservations and their
// bills, written straight into the tables except where the billing classes write them.
class Shop {
public:
    explicit Shop(TestDatabase &database)
        : db(database)
    {
    }

    int roomType(const QString &name)
    {
        db.exec("INSERT INTO ROOM_TYPE (ROOM_TYPE_ID, ROOM_TYPE_NAME, CREATE_DATE, STATE) "
                "VALUES ((SELECT COALESCE(MAX(ROOM_TYPE_ID), 0) + 1 FROM ROOM_TYPE), :name, '2026-01-01 00:00:00', 'G0A')",
                {{"name", name}});
        return db.value("SELECT MAX(ROOM_TYPE_ID) FROM ROOM_TYPE").toInt();
    }

    int room(const QString &name, int typeId, int capacity = 8)
    {
        db.exec("INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
                "VALUES (:name, :type, :capacity, '2026-01-01 00:00:00', 'G0A', '0')",
                {{"name", name}, {"type", typeId}, {"capacity", capacity}});
        return lastId("ROOM", "ROOM_ID");
    }

    // payType "0" charged, "1" free, "2" refunded.
    int method(const QString &name, const QString &payType)
    {
        db.exec("INSERT INTO DO_METHOD (DO_METHOD_NAME, PAY_TYPE, CREATE_DATE, STATE) "
                "VALUES (:name, :type, '2026-01-01 00:00:00', 'G0A')",
                {{"name", name}, {"type", payType}});
        return lastId("DO_METHOD", "DO_METHOD");
    }

    int group(const QString &name)
    {
        db.exec("INSERT INTO RESOURCE_GROUP (GROUP_NAME, CREATE_DATE, STATE) VALUES (:name, '2026-01-01 00:00:00', 'G0A')",
                {{"name", name}});
        return lastId("RESOURCE_GROUP", "RESOURCE_GROUP_ID");
    }

    int subgroup(int groupId, const QString &name)
    {
        db.exec("INSERT INTO RESOUCE_GROUP_NEXT (RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE) "
                "VALUES (:group, :name, '2026-01-01 00:00:00', 'G0A')",
                {{"group", groupId}, {"name", name}});
        return lastId("RESOUCE_GROUP_NEXT", "RESOURCE_GROUP_NEXT_ID");
    }

    int item(const QString &name, double price, const QString &feeFlag = "否", int subgroupId = 0, double cost = 0)
    {
        db.exec("INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, "
                "STATE, FEE_FLAG, CB_CHARGE) VALUES (:name, '份', :price, :subgroup, '2026-01-01 00:00:00', "
                "'2026-01-01 00:00:00', 'G0A', :fee, :cost)",
                {{"name", name}, {"price", price}, {"subgroup", subgroupId}, {"fee", feeFlag}, {"cost", cost}});
        return lastId("RESOURCE", "RESOURCE_ID");
    }

    void setPrice(int itemId, double price)
    {
        db.exec("UPDATE RESOURCE SET UNIT_CHARGE = :price WHERE RESOURCE_ID = :id", {{"price", price}, {"id", itemId}});
    }

    // A reservation of a customer for a room; start "yyyy-MM-dd HH:mm:ss".
    int reservation(int servId, const QString &name, const QString &start, int roomId, const QString &payState = "JF4")
    {
        db.exec("INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, CARD_ID, "
                "MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) "
                "SELECT '13800000000', :start, :start, :serv, :name, '0', 0, 1, R.ROOM_ID, R.ROOM_NAME, "
                "R.ROOM_TYPE_ID, :start, 'G0A', '0', :pay FROM ROOM R WHERE R.ROOM_ID = :room",
                {{"start", start}, {"serv", servId}, {"name", name}, {"room", roomId}, {"pay", payState}});
        return lastId("DESTINE", "DESTINE_ID");
    }

    // Starts ordering for the reservation as the front desk does: consumption record and own account.
    int openBill(int destineId, const QString &when = "2026-06-15 12:00:00")
    {
        TConsume consume;
        consume.DESTINE_ID = destineId;
        consume.SERV_ID = db.value("SELECT SERV_ID FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toInt();
        consume.SERV_NAME = db.value("SELECT SERV_NAME FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toString();
        consume.ROOM_ID = db.value("SELECT ROOM_ID FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toInt();
        consume.ROOM_NAME = db.value("SELECT ROOM_NAME FROM DESTINE WHERE DESTINE_ID = :id", {{"id", destineId}}).toString();
        consume.MANAGER_ID = 1;
        consume.CREATE_DATE = QDateTime::fromString(when, "yyyy-MM-dd HH:mm:ss");
        consume.STATE = "G0A";
        if (!TConsumeInfoObj().AddConsume(consume))
            qFatal("AddConsume failed");
        const int billId = TConsumeInfoObj().GetBillIdOfDestine(destineId).value();
        TBillAccount account;
        account.BILL_ID = billId;
        account.STATE = "G0A";
        account.GROUP_FLAG = "0";
        if (!TBillAccountInfoObj().AddBillAccount(account))
            qFatal("AddBillAccount failed");
        return billId;
    }

    int line(int billId, int itemId, double quantity, int methodId, std::optional<double> price = std::nullopt,
             double rate = 0, double handAmount = 0)
    {
        TBill bill;
        bill.BILL_ID = billId;
        bill.RESOURCE_ID = itemId;
        bill.RESOURCE_NAME = db.value("SELECT RESOURCE_NAME FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", itemId}}).toString();
        bill.RESOURCE_NUM = quantity;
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
        return lastId("BILL", "ROW_ID");
    }

    // A checkout's payment row for the bill under its current account.
    void pay(int billId, double due, int method = 1, int earnManager = 0, int cashier = 0,
             const QString &when = "2026-06-15 21:00:00", double card = 0, double roomFee = 0, double service = 0,
             double wholeDiscount = 0)
    {
        TPayBill row;
        row.BILL_ID = billId;
        row.BILL_ACCOUNT = TBillInfoObj().GetAccountOfBill(billId).value();
        row.PAY_METHOD = method;
        row.CARD_FEE_CHARGE = card;
        row.ROOM_CHARGE = roomFee;
        row.PEC_CHARGE = service;
        row.PEC_FEE_CHARGE = wholeDiscount;
        row.DUE_CHARGE = due;
        row.EARN_MANAGER = earnManager;
        row.SY_MAN = cashier;
        row.CREATE_DATE = QDateTime::fromString(when, "yyyy-MM-dd HH:mm:ss");
        row.STATE = "G0A";
        if (!TPayBillInfoObj().AddPayBill(row))
            qFatal("AddPayBill failed");
    }

    int lastId(const QString &table, const QString &column)
    {
        return db.value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toInt();
    }

    TestDatabase &db;
};
