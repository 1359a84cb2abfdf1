#pragma once

#include "RecordFixture.h"

#include <QDate>
#include <QList>
#include <QString>

// A small restaurant with a few days of paid visits, as the reports see them: today is
// 2026-06-15; the visits lie on the 13th and 14th.
class ReportFixture : public RecordFixture {
public:
    explicit ReportFixture(TestDatabase &database)
        : RecordFixture(database)
    {
        hall = roomType(QStringLiteral("大厅"));
        privateRooms = roomType(QStringLiteral("包间"));
        room101 = room(QStringLiteral("101"), privateRooms);
        room102 = room(QStringLiteral("102"), privateRooms);
        roomA1 = room(QStringLiteral("A1"), hall);
        charged = method(QStringLiteral("正常"), QStringLiteral("0"));
        free = method(QStringLiteral("赠送"), QStringLiteral("1"));
        refund = method(QStringLiteral("退菜"), QStringLiteral("2"));
        cash = payMethod(QStringLiteral("现金"));
        card = payMethod(QStringLiteral("刷卡"));
        dishes = group(QStringLiteral("菜品"));
        drinks = group(QStringLiteral("酒水"));
        chicken = item(QStringLiteral("宫保鸡丁"), 30, QStringLiteral("否"), subgroup(dishes, QStringLiteral("热菜")), 12);
        beer = item(QStringLiteral("啤酒[瓶]"), 10, QStringLiteral("否"), subgroup(drinks, QStringLiteral("啤酒")), 4);
        waiter = staff(QStringLiteral("w1"), QStringLiteral("王五"));
        cashier = staff(QStringLiteral("c1"), QStringLiteral("赵六"));
        writer = staff(QStringLiteral("s1"), QStringLiteral("孙七"));
        customer(501, QStringLiteral("李四"), QStringLiteral("13900000001"));
    }

    struct Line {
        Line(int item, double quantity = 1, int method = 0, double rate = 0, double handAmount = 0,
             std::optional<double> price = std::nullopt)
            : item(item), quantity(quantity), method(method), rate(rate), handAmount(handAmount), price(price)
        {
        }
        int item;
        double quantity;
        int method; // 0: charged
        double rate;
        double handAmount;
        std::optional<double> price; // the catalogue's when not given
    };
    // A paid reservation ("JF4") booked for start (its lines are written then too) and its
    // bill; the caller adds the payment row. Returns the bill number.
    int visit(int roomId, const QString &start, const QList<Line> &lines, int servId = 1)
    {
        const int destine = booking(roomId, QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    QStringLiteral("JF4"), servId);
        const int bill = openBill(destine, start);
        for (const Line &l : lines)
            line(bill, l.item, l.quantity, l.method ? l.method : charged, l.price, l.rate, l.handAmount, start);
        return bill;
    }

    int hall = 0, privateRooms = 0, room101 = 0, room102 = 0, roomA1 = 0;
    int charged = 0, free = 0, refund = 0, cash = 0, card = 0;
    int dishes = 0, drinks = 0, chicken = 0, beer = 0;
    int waiter = 0, cashier = 0, writer = 0;
};
