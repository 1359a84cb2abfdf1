#include "RoomClassUnit.h"

#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "AppState.h"
#include "Messages.h"

#include <QSqlError>

TRoomInfo::TRoomInfo()
    : query(DBPool() ? DBPool()->GetQuery() : IDBQueryPtr(new TDBQuery(mainConnection())))
{
    // Before login there is no pool yet; a query of our own on the main connection serves.
}

bool TRoomInfo::open(const QString &sql, const QStringList &params)
{
    if (query->OpenSQL(sql, params))
        return true;
    appMessages().error(query->GetADOQuery().lastError().text() + QStringLiteral("\n") + sql);
    return false;
}

int TRoomInfo::GetBillRoomId(const QString &billId)
{
    if (!open(QStringLiteral("SELECT ROOM_ID FROM CONSUME WHERE BILL_ID = :billId LIMIT 1"),
              {QStringLiteral("billId=") + billId})
        || !query->GetDataSet().next())
        return 0;
    return query->GetDataSet().value(0).toInt();
}

QString TRoomInfo::GetLastRoomName(const QString &servId)
{
    if (!open(QStringLiteral(
                  "SELECT ROOM_NAME FROM DESTINE WHERE DESTINE_ID = (SELECT MAX(DESTINE_ID) FROM DESTINE "
                  "WHERE SERV_ID = :servId AND PAY_STATE = 'JF4')"),
              {QStringLiteral("servId=") + servId})
        || !query->GetDataSet().next())
        return QString();
    return query->GetDataSet().value(0).toString();
}

bool TRoomInfo::IsRoomInUse(const QString &roomId)
{
    return open(QStringLiteral(
                    "SELECT ROOM_ID FROM ROOM WHERE ROOM_ID = :roomId AND STATE = 'G0A' "
                    "AND (USE_STATE = '1' OR USE_STATE = '2')"),
                {QStringLiteral("roomId=") + roomId})
        && query->GetDataSet().next();
}

int TRoomInfo::GetRoomTypeId(const QString &roomId)
{
    if (!open(QStringLiteral("SELECT ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :roomId"),
              {QStringLiteral("roomId=") + roomId})
        || !query->GetDataSet().next())
        return 0;
    return query->GetDataSet().value(0).toInt();
}

void TRoomInfo::SetRoomUseState(int roomId, const QString &useState)
{
    if (!query->ExecSQLText(QStringLiteral("UPDATE ROOM SET USE_STATE = :useState WHERE ROOM_ID = :roomId"),
                                     {QStringLiteral("useState=") + useState,
                                      QStringLiteral("roomId=") + QString::number(roomId)}))
        appMessages().error(query->GetADOQuery().lastError().text());
}

QList<std::pair<QString, QString>> ValidRoomTypes()
{
    QList<std::pair<QString, QString>> types;
    TPublic sql;
    if (!sql.OpenQuery(QStringLiteral("SELECT ROOM_TYPE_NAME, ROOM_TYPE_ID FROM ROOM_TYPE WHERE STATE = 'G0A'")))
        return types;
    while (sql.Query().next())
        types.append({sql.Query().value(0).toString(), sql.Query().value(1).toString()});
    return types;
}
