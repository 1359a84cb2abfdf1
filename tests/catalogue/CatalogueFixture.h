#pragma once

#include "ComboKeyBox.h"
#include "MasterDataEditor.h"
#include "SumGrid.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QLineEdit>

// A fresh database with a query pool, as the main window sets it up after login, and the small
// steps a user takes on an editor.
struct CatalogueFixture {
    TestDatabase db;
    TDBPool pool{db.connection()};

    CatalogueFixture() { setDBPool(&pool); }
    ~CatalogueFixture() { setDBPool(nullptr); }

    RecordFixture records{db};

    int lastId(const QString &table, const QString &key) { return records.lastId(table, key); }
    int addRoomType(const QString &name, const QString &state = QStringLiteral("G0A"))
    {
        return records.roomType(name, state);
    }
    int addRoom(const QString &name, int type, const QString &useState = QStringLiteral("0"), int capacity = 8)
    {
        return records.room(name, type, useState, capacity);
    }
    // A paid reservation of a room.
    void addReservation(int room, int type, const QString &state = QStringLiteral("G0A"))
    {
        Q_UNUSED(type); // the booking takes the room's own type
        const int id = records.booking(room, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), QStringLiteral("JF4"));
        db.exec(QStringLiteral("UPDATE DESTINE SET STATE = :state WHERE DESTINE_ID = :id"), {{"state", state}, {"id", id}});
    }
    int addGroup(const QString &name) { return records.group(name); }
    int addSubgroup(const QString &name, int group) { return records.subgroup(group, name); }
    int addItem(const QString &name, int subgroup, const QString &quickKey = {})
    {
        RecordFixture::Item item;
        item.name = name;
        item.price = 38;
        item.subgroupId = subgroup;
        item.feeFlag = QStringLiteral("是");
        item.cost = 16;
        item.quickKey = quickKey;
        item.unit = QStringLiteral("例");
        return records.item(item);
    }
    int count(const QString &table) { return db.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
};

using namespace FormHelpers;
