// The checkout on a sample database made by talvori-sample (its last day, with open bills, is
// taken as today): a combined account of two bills with 20 lines each in two rooms of its own,
// opened in the checkout form, then computed and confirmed as the cashier does (card discount
// rate, service charge, card discount). Each confirmation is undone outside the timing.
// Budget: compute + confirm <= 50 ms.
//   bench_paybill DATA_DIR [benchmark flags]   (it writes: run it on a copy)
#include "frmPayBillUnit.h"

#include "ComboKeyBox.h"
#include "ConsumeClassUnit.h"
#include "DataTypeEdit.h"
#include "SumGrid.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "DbDates.h"
#include "StateCodes.h"
#include "FixedClock.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"
#include "uDAL.h"



#include <memory>

namespace {

// An upper limit: addParty takes as many valid resources as there are up to this number, one line
// for each.
constexpr int LinesPerBill = 20;

// Must be set to the sample's day before prepareAccount runs, since the rooms and parties are
// dated from it.
FixedClock benchClock;
// The same list BenchProgram::run turns into the exit code, so expected success boxes have to be
// cleared from it.
RecordingMessages &messages = benchMessages();
// The booking of the first party, filled in by prepareAccount; openCheckout loads the form with
// it.
int hostDestine = 0;

// A room of its own, so that no party of the sample holds it today.
int addRoom(TPublic &sql, const QString &name)
{
    // RETURNING hands back the new id from the insert itself. A failure gives 0, which no room
    // has: addParty then selects no room, inserts no booking and returns 0, and prepareAccount
    // reports false.
    return sql
        .intValue(QStringLiteral("INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
                                 "SELECT :name, MIN(ROOM_TYPE_ID), 10, :now, :valid, :occupied FROM ROOM_TYPE "
                                 "RETURNING ROOM_ID"),
                  {{"name", name},
                   {"now", DbDates::dateTime(benchClock.now())},
                   {"valid", StateCode::Valid},
                   {"occupied", StateCode::RoomOccupied}})
        .value_or(0);
}

// A party eating in the room today with a bill of 20 lines; returns its bill.
int addParty(TPublic &sql, int roomId, const QString &roomName, int &destineId)
{
    // Room name and type are copied from the ROOM row, so a missing room inserts nothing. The
    // party starts an hour before the clock: at 13:00 it has been there since 12:00 on the same
    // day.
    destineId = sql.intValue(QStringLiteral(
        "INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, CARD_ID, MANAGER_ID, "
        "ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) "
        "SELECT '13800000000', :start, :start, 1, '基准', :male, 0, 1, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, :start, "
        ":valid, :byPhone, :consuming FROM ROOM WHERE ROOM_ID = :room RETURNING DESTINE_ID"),
        {{"start", DbDates::dateTime(benchClock.now().addSecs(-3600))},
         {"male", StateCode::Male},
         {"valid", StateCode::Valid},
         {"byPhone", StateCode::BookedByPhone},
         {"consuming", StateCode::Consuming},
         {"room", roomId}}).value_or(0);
    if (destineId <= 0)
        return 0;
    TConsume consume;
    consume.DESTINE_ID = destineId;
    consume.SERV_ID = 1;
    consume.SERV_NAME = QStringLiteral("基准");
    consume.ROOM_ID = roomId;
    consume.ROOM_NAME = roomName;
    // Dereferenced without a check because the booking above could only be inserted from an
    // existing row of this room.
    consume.ROOM_TYPE_ID = *sql.intValue(QStringLiteral("SELECT ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :room"),
                                         {{"room", roomId}});
    consume.MANAGER_ID = 1;
    consume.STATE = StateCode::Valid;
    TConsumeInfoObj consumption;
    if (!consumption.AddConsume(consume))
        return 0;
    // Asked of the object that has just added the consumption, so it must follow AddConsume. The
    // account and all lines below carry this id.
    const int billId = consumption.NewBillId();
    TBillAccount account;
    account.BILL_ID = billId;
    account.STATE = StateCode::Valid;
    // Each bill starts as an account of its own; prepareAccount joins the two afterwards.
    account.GROUP_FLAG = StateCode::OwnAccount;
    if (!TBillAccountInfoObj().AddBillAccount(account))
        return 0;
    const int method = sql.intValue(QStringLiteral("SELECT MIN(DO_METHOD) FROM DO_METHOD WHERE PAY_TYPE = :charged"),
                                    {{"charged", StateCode::Charged}})
                           .value_or(0);
    // The fixed order gives both bills the same dishes, and every run on the same data the same
    // work.
    sql.OpenQuery(QStringLiteral("SELECT RESOURCE_ID, RESOURCE_NAME FROM RESOURCE WHERE STATE = :valid "
                                 "ORDER BY RESOURCE_ID LIMIT :count"),
                  {{"valid", StateCode::Valid}, {"count", LinesPerBill}});
    // Collected first and written afterwards, so no line is inserted while the select is still
    // being read.
    QList<TBill> lines;
    while (sql.Query().next()) {
        TBill line;
        line.BILL_ID = billId;
        line.RESOURCE_ID = sql.Query().value(QStringLiteral("RESOURCE_ID")).toInt();
        line.RESOURCE_NAME = sql.Query().value(QStringLiteral("RESOURCE_NAME")).toString();
        line.RESOURCE_NUM = 2;
        line.DO_METHOD = method;
        line.DO_METHOD_NAME = QStringLiteral("正常");
        line.SERV_MANAGER_NAME = QStringLiteral("基准");
        line.STATE = StateCode::Valid;
        line.STA_FLAG = QStringLiteral("0");
        lines.append(line);
    }
    TBillInfoObj bills;
    for (const TBill &line : lines)
        if (!bills.AddBillLine(line))
            return 0;
    return billId;
}

bool prepareAccount()
{
    TPublic sql;
    const int roomA = addRoom(sql, QStringLiteral("基准甲"));
    const int roomB = addRoom(sql, QStringLiteral("基准乙"));
    int destineB = 0;
    const int billA = addParty(sql, roomA, QStringLiteral("基准甲"), hostDestine);
    const int billB = addParty(sql, roomB, QStringLiteral("基准乙"), destineB);
    // Joins only when both parties have a bill. The second bill is joined to the first, whose
    // booking the checkout form is opened with.
    return billA > 0 && billB > 0 && TBillInfoObj().JoinAccount(billB, billA);
}

// Needs the query pool that main sets up and the account made by prepareAccount.
std::unique_ptr<TfrmPayBill> openCheckout()
{
    auto form = std::make_unique<TfrmPayBill>();
    form->Load(hostDestine, QStringLiteral("金卡"), QString(), QStringLiteral("基准甲"), QString());
    return form;
}

// Fields are found by object name and type; findChild returns null for a name the form no longer
// has, so renaming a field there means changing it here too.
void fillFigures(TfrmPayBill &form)
{
    form.findChild<TDataTypeEdit *>(QStringLiteral("edtCardFee"))->setText(QStringLiteral("10"));
    form.findChild<TDataTypeEdit *>(QStringLiteral("edtRate"))->setText(QStringLiteral("0.9"));
    form.findChild<TDataTypeEdit *>(QStringLiteral("edtPayCharge"))->setText(QStringLiteral("10000"));
    form.findChild<TComboKeyBox *>(QStringLiteral("cmbPecCharge"))->SelectKey(QStringLiteral("10"));
}

void BM_PayBillOpen(benchmark::State &state)
{
    // The returned form is a temporary, so each timed pass covers building, loading and destroying
    // it.
    for (auto _ : state)
        benchmark::DoNotOptimize(openCheckout());
}
BENCHMARK(BM_PayBillOpen)->Unit(benchmark::kMillisecond);

void BM_PayBillComputeAndConfirm(benchmark::State &state)
{
    int confirmed = 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = openCheckout();
        fillFigures(*form);
        // Drops whatever opening and filling showed, so the check below sees only the boxes of
        // computing and confirming.
        messages.clear();
        state.ResumeTiming();

        form->spbComputeClick();
        form->spbConfirmClick();

        state.PauseTiming();
        // The whole list is compared: a second box beside the success message counts as a failed
        // confirmation.
        if (messages.texts() == QStringList{QStringLiteral("结账成功！")})
            ++confirmed;
        else
            fprintf(stderr, "confirming said: %s\n", qPrintable(messages.texts().join(QLatin1Char('|'))));
        // Two grid rows are not bill lines: 42 rows are reported as 40. Read before the restore,
        // while the form still shows the confirmed account.
        lines = form->findChild<TSumGrid *>(QStringLiteral("SG_Bill"))->RowCount() - 2;
        messages.clear();
        // Undoes the payment so that the next pass opens an unpaid account again; without it only
        // the first pass could confirm.
        form->spbRestoreClick();
        if (messages.texts() != QStringList{QStringLiteral("还原成功！")})
            state.SkipWithError("the checkout could not be undone");
        // Removes the success box of the restore, which BenchProgram::run would otherwise count as
        // an error.
        messages.clear();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["confirmed"] = confirmed;
    // One failed pass is enough to mark the result: 9 confirmed of 10 is an error, not a slightly
    // different timing.
    if (confirmed != int(state.iterations()))
        state.SkipWithError("a confirmation failed");
}
BENCHMARK(BM_PayBillComputeAndConfirm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR");
    appState().clock = &benchClock;
    if (!program.openSample())
        return 2;
    // Made after openSample, as dataModule() needs the opened module, and declared after program,
    // so it is destroyed first, while the connection still exists.
    BenchQueryPool pool(program.dataModule());
    // The sample's "today" is the day of its open bills; the checkout runs at its lunch time.
    const QDate today = QDate::fromString(
        TPublic().value(QStringLiteral("SELECT MAX(PREPARE_TIME) FROM DESTINE WHERE PAY_STATE = :consuming"),
                        {{"consuming", StateCode::Consuming}})
            .value_or(QVariant()).toString().left(10),
        Qt::ISODate);
    // With no open bills MAX gives null, whose empty text is no valid date.
    if (!today.isValid())
        return program.fail(QStringLiteral("no open bills in the sample"));
    benchClock.set(QDateTime(today, QTime(13, 0)));
    // Runs once, before any benchmark and outside the timing. Its rooms, bookings and bills stay
    // in the database, so each run adds another two parties.
    if (!prepareAccount())
        return program.fail(QStringLiteral("cannot prepare the account"));
    return program.run();
}
