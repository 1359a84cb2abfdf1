#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <random>
#include <vector>

// Fills a freshly provisioned database with realistic restaurant data: rooms, a menu, customers
// and years of daily bookings with their bills and payments. The same seed and "today" always
// give the same database.
struct SampleOptions {
    int years = 5;
    int rooms = 60;
    int customers = 100000;
    quint64 seed = 1;
    QDate today;
};

struct SampleCounts {
    qint64 reservations = 0;
    qint64 billLines = 0;
    qint64 payments = 0;
};

class SampleGenerator {
public:
    SampleGenerator(QSqlDatabase db, SampleOptions options);

    bool run(QString *error);
    SampleCounts counts() const { return totals; }

private:
    struct Room { int id; QString name; int typeId; double fee; };
    struct Item { int id; QString name; int groupId; double price; bool discountable; };
    struct Customer { QString name; QString sex; QString phone; int cardId; };
    struct Staff { int id; QString name; };
    struct OrderMethod { int id; QString name; QString payType; };
    struct Booking {
        int roomIndex;
        QDateTime start;
        int customerId;
        QString payState;
    };

    bool insertRow(QSqlQuery &query, const QVariantList &values);
    QSqlQuery prepareInsert(const QString &table, const QStringList &columns);

    bool addStaffAndSettings();
    bool addRooms();
    bool addMenu();
    bool addCustomers();
    bool addHistory();
    bool addBooking(const Booking &booking, int account, bool combined);
    bool addCalls();

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    QString phoneNumber();
    QString personName();

    QSqlDatabase db;
    SampleOptions opts;
    std::mt19937_64 rng;
    QString failure;
    SampleCounts totals;

    std::vector<Room> rooms;
    std::vector<Item> items;
    std::vector<Customer> customers;
    std::vector<Staff> staff;
    std::vector<OrderMethod> orderMethods;
    std::vector<int> payMethods;
    std::vector<double> cardRates; // by card id, 0 = no card

    QSqlQuery destine, consume, account, bill, payment;
    int nextBillId = 1;
    int nextDestineId = 1;
};
