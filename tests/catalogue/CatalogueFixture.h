#pragma once

#include "ComboKeyBox.h"
#include "MasterDataEditor.h"
#include "SumGrid.h"
#include "uDAL.h"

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

    int lastId(const QString &table, const QString &key)
    {
        return db.value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
    }
    int addRoomType(const QString &name, const QString &state = QStringLiteral("G0A"))
    {
        db.exec(QStringLiteral("INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) "
                               "VALUES (:name, '2026-01-02 00:00:00', :state)"), {{"name", name}, {"state", state}});
        return lastId(QStringLiteral("ROOM_TYPE"), QStringLiteral("ROOM_TYPE_ID"));
    }
    int addRoom(const QString &name, int type, const QString &useState = QStringLiteral("0"), int capacity = 8)
    {
        db.exec(QStringLiteral("INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
                               "VALUES (:name, :type, :cap, '2026-01-02 00:00:00', 'G0A', :use)"),
                {{"name", name}, {"type", type}, {"cap", capacity}, {"use", useState}});
        return lastId(QStringLiteral("ROOM"), QStringLiteral("ROOM_ID"));
    }
    // A reservation of a room; paid ones stay valid.
    void addReservation(int room, int type, const QString &state = QStringLiteral("G0A"))
    {
        db.exec(QStringLiteral("INSERT INTO DESTINE (SERV_NAME, SEX, MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, "
                               "CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) VALUES ('张三', '0', 1, :room, 'x', "
                               ":type, '2026-06-01 00:00:00', :state, '0', 'JF4')"),
                {{"room", room}, {"type", type}, {"state", state}});
    }
    int addGroup(const QString &name)
    {
        db.exec(QStringLiteral("INSERT INTO RESOURCE_GROUP (GROUP_NAME, CREATE_DATE, STATE) "
                               "VALUES (:name, '2026-01-02 00:00:00', 'G0A')"), {{"name", name}});
        return lastId(QStringLiteral("RESOURCE_GROUP"), QStringLiteral("RESOURCE_GROUP_ID"));
    }
    int addSubgroup(const QString &name, int group)
    {
        db.exec(QStringLiteral("INSERT INTO RESOUCE_GROUP_NEXT (RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE) "
                               "VALUES (:group, :name, '2026-01-02 00:00:00', 'G0A')"), {{"name", name}, {"group", group}});
        return lastId(QStringLiteral("RESOUCE_GROUP_NEXT"), QStringLiteral("RESOURCE_GROUP_NEXT_ID"));
    }
    int addItem(const QString &name, int subgroup, const QString &quickKey = {})
    {
        db.exec(QStringLiteral("INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, "
                               "STATE_TIME, STATE, FEE_FLAG, CB_CHARGE, QUICK_KEY) VALUES (:name, '例', 38, :group, "
                               "'2026-01-02 00:00:00', '2026-01-02 00:00:00', 'G0A', '是', 16, :key)"),
                {{"name", name}, {"group", subgroup}, {"key", quickKey}});
        return lastId(QStringLiteral("RESOURCE"), QStringLiteral("RESOURCE_ID"));
    }
    int count(const QString &table) { return db.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
};

// The grid row whose cell under title shows text; 0 when none.
inline int rowOf(TSumGrid *grid, const QString &title, const QString &text)
{
    if (grid->isEmpty())
        return 0;
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->GetCellByTitle(row, title) == text)
            return row;
    return 0;
}

inline QStringList columnOf(TSumGrid *grid, const QString &title)
{
    QStringList cells;
    if (!grid->isEmpty())
        for (int row = 1; row < grid->RowCount(); ++row)
            cells.append(grid->GetCellByTitle(row, title));
    return cells;
}

// The user picks an entry, as with the mouse.
inline void choose(TComboKeyBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

template <typename T>
T *control(QWidget *form, const QString &name)
{
    T *found = form->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline void click(QWidget *form, const QString &buttonName)
{
    control<QAbstractButton>(form, buttonName)->click();
}

inline void clickRow(TSumGrid *grid, int row)
{
    QVERIFY(row > 0);
    grid->setCurrentCell(1, row);
    emit grid->OnClick(1, row);
}
