#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <random>
#include <vector>

// What the sample holds. The same values always give the same database.
struct SampleOptions {
    qint64 years = 5;
    qint64 rooms = 60;
    qint64 customers = 100000;
    quint64 seed = 1;
    // The moment the data is made for: slots before it are paid, its own slot is eating or
    // expected, later slots are booked.
    QDateTime now;
    // Told a line of progress now and then; empty: quiet.
    std::function<void(const QString &)> progress;
};

struct SampleCounts {
    qint64 customers = 0;
    qint64 reservations = 0;
    qint64 billLines = 0;
    qint64 payments = 0;
};

// Fills a freshly provisioned database with realistic restaurant data: rooms, a menu, customers
// and years of daily bookings with their bills and payments, and "now" as the program itself
// would have left it.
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
    // One reservation of a slot; a party that came has a bill.
    struct Party {
        int roomIndex = 0;
        QDateTime start;
        int customerId = 0;
        QString payState;
        QDateTime opened;  // the bill was opened
        QDateTime paidBy;  // when its own checkout would be, had it eaten alone
        int destineId = 0;
        int billId = 0;
    };
    // The parties paid together: the first hosts the account, the others were combined into it.
    struct Account {
        int number = 0;
        std::vector<Party *> parties;
    };

    bool insertRow(QSqlQuery &query, const QVariantList &values);
    QSqlQuery prepareInsert(const QString &table, const QStringList &columns);

    bool addStaffAndSettings();
    bool addRooms();
    bool addMenu();
    bool addCustomers();
    bool addHistory();
    bool addSlot(const QDate &day, int slot, int *nextAccount);
    std::vector<Party> planSlot(const QDate &day, int slot);
    bool addReservation(Party &party);
    bool addAccount(const Account &account);
    bool setRoomStates();
    bool addCalls();
    bool commitAndContinue();

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    QString phoneNumber();
    QString personName();
    // A special day as receptionists write one (a wedding, a company's founding), or none.
    QString specialDay(double probability);
    QDateTime notAfterNow(const QDateTime &when);
    // The program's slot rule: a start up to 15:59 is midday (0), from 16:00 evening (1).
    int slotOfNow() const { return opts.now.time().hour() <= 15 ? 0 : 1; }
    void tell(const QString &line) const;

    QSqlDatabase db;
    SampleOptions opts;
    QDate today;
    std::mt19937_64 rng;
    // The special days draw from a stream of their own, so the rest of a sample stays as it was
    // before samples had them.
    std::mt19937_64 dayRng;
    QString failure;
    SampleCounts totals;

    std::vector<Room> rooms;
    std::vector<Item> items;
    std::vector<Customer> customers;
    std::vector<Staff> staff;
    std::vector<OrderMethod> orderMethods;
    std::vector<int> payMethods;
    std::vector<double> cardRates; // by card id, 0 = no card
    std::vector<QString> roomStates; // by room index: the state of the slot running now

    QSqlQuery destine, consume, account, bill, payment;
    int nextBillId = 1;
    int nextDestineId = 1;
};
