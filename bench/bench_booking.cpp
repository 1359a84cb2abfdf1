// The booking form's phone exit on a sample database made by talvori-sample: the caller's file
// looked up by phone and the customer's history figures (visits, total, last amount, last room),
// first as the record calls alone, then through the form itself (fields, recommender list and
// all), for a regular customer and for an unknown caller. It writes nothing (auto-record off).
//   bench_booking DATA_DIR [benchmark flags]
// Budget: phone exit with history <= 5 ms.
#include "DestineLinePanel.h"
#include "frmDestineUnit.h"

#include "PayBillClassUnit.h"
#include "ServiceClassUnit.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "FixedClock.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"
#include "uDAL.h"


#include <QLineEdit>

namespace {

FixedClock benchClock;

struct Regular {
    int servId = 0;
    QString phone; // his first number
    int visits = 0;
};
Regular regular;

bool findRegular()
{
    TPublic sql;
    // The customer with the most consumption records: the longest history to sum.
    if (!sql.OpenQuery(QStringLiteral("SELECT S.SERV_ID, S.SERV_NBR FROM SERVICE S WHERE S.SERV_ID = "
                                      "(SELECT SERV_ID FROM CONSUME GROUP BY SERV_ID ORDER BY COUNT(*) DESC LIMIT 1)"))
        || !sql.Query().next())
        return false;
    regular.servId = sql.Query().value(0).toInt();
    regular.phone = sql.Query().value(1).toString();
    regular.visits = TPayBillInfoObj().GetCustomerFigures(regular.servId).value_or(TCustomerFigures()).visits;
    return !regular.phone.isEmpty() && regular.visits > 0;
}

void BM_PhoneExitLookupAndFigures(benchmark::State &state)
{
    TServiceInfoObj services;
    TPayBillInfoObj payments;
    TService customer;
    const RoundTrips trips;
    for (auto _ : state) {
        services.GetServiceByPhone(regular.phone, customer);
        benchmark::DoNotOptimize(payments.GetCustomerFigures(customer.SERV_ID).value());
    }
    trips.report(state);
    state.counters["visits"] = regular.visits;
    state.counters["found"] = customer.SERV_ID == regular.servId;
}
BENCHMARK(BM_PhoneExitLookupAndFigures)->Unit(benchmark::kMillisecond);

// Arg 0: the regular customer; 1: a number nobody has.
void BM_PhoneExitThroughTheForm(benchmark::State &state)
{
    TfrmDestine form;
    form.resize(1280, 800);
    auto *phone = form.findChild<QLineEdit *>(QStringLiteral("edtPhone"));
    auto *servId = form.findChild<QLineEdit *>(QStringLiteral("edtServID"));
    const QString number = state.range(0) == 0 ? regular.phone : QStringLiteral("19999999999");
    const RoundTrips trips;
    for (auto _ : state) {
        phone->setText(QStringLiteral("1") + number);
        form.edtPhoneExit();
    }
    trips.report(state);
    state.counters["found"] = servId->text().toInt() == regular.servId;
}
BENCHMARK(BM_PhoneExitThroughTheForm)->ArgName("unknown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR");
    appState().clock = &benchClock;
    if (!program.openSample())
        return 2;
    if (!findRegular())
        return program.fail(QStringLiteral("no customer with paid visits in the sample"));
    const QVariant lastPayment = TPublic().value(QStringLiteral("SELECT MAX(CREATE_DATE) FROM PAY_BILL")).value_or(QVariant());
    benchClock.set(QDateTime(QDate::fromString(lastPayment.toString().left(10), Qt::ISODate), QTime(10, 0)));
    BenchQueryPool pool(program.dataModule());
    return program.run();
}
