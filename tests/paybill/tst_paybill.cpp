/*
 * Runs the checkout form and its unit of work against a small restaurant built anew for each test,
 * and compares what they leave behind. A test orders lines on one or two bills, opens the form,
 * types figures and clicks compute, confirm, restore or print. The outcome is then read from the
 * form's fields, the recorded messages, the database rows and the words found in the printed PDF.
 * The fixture hands its database pool, print target and folder to global state, so it has to exist
 * before a form is opened and outlive it. Several tests go round the form and call the checkout
 * actions directly, as a second desk would.
 */
#include "frmPayBillUnit.h"

#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "SumGrid.h"

#include "CheckoutActions.h"
#include "ConsumeClassUnit.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "PdfPrintTarget.h"
#include "PdfText.h"
#include "ReceiptText.h"
#include "RecordFixture.h"
#include "ScriptedModalRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <numeric>

using namespace FormHelpers;
using namespace ReceiptText;

// The checkout on a small restaurant: computing, confirming, undoing and the printed receipt,
// driven through the form's controls and read back from the database and the PDF.
class TestPayBill : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here and feeds a slot named x from the
    // rows of x_data. The tests build their own Desk and share nothing, so they can be reordered
    // or run singly.
    void openedByClassName();
    void oneTickedPaymentMethod();
    void computing_data();
    void computing();
    void enterInThePaidAmountComputesAndMovesOn();
    void emptyAccountStillConfirms();
    void refusedFigures_data();
    void refusedFigures();
    void confirmingATwoBillAccount();
    void partlyPaidAccountIsRefused();
    void failedStepRollsTheAccountBack_data();
    void failedStepRollsTheAccountBack();
    void undoReopensTheAccount();
    void undoBlockedByARebookedRoom();
    void receiptOfFiftyLines();
    void summaryStartsANewPageWhenItWouldOverflow_data();
    void summaryStartsANewPageWhenItWouldOverflow();
    void reprintShowsTheStoredAmounts();
    void printingErrors_data();
    void printingErrors();
    void paymentMethodChosenByItsName();
    void rateOnlyOnChargedLines();
    void receiptAddsUpToTheAmountStored();
    void receiptKeepsLongNamesAndItsRulesReachTheAmounts();
    void discountLargerThanTheBillRefusedAtEntry();
    void confirmPricesTheLinesInsideItsTransaction();
    void undoneByAnotherDeskConfirmsAgainWithTheFigures();
};

namespace {

// Start of both bookings. It lies half an hour before the test clock's noon, which
// confirmingATwoBillAccount reads back as the creation date of the payment rows.
const QDateTime Lunch(QDate(2026, 6, 15), QTime(11, 30));

// Two occupied rooms of today; the second room's bill is combined into the first's account.
// Staff, payment methods and a menu with one discountable dish; receipts go into a PDF.
struct Desk {
    // Members are initialised in the order they are declared, and later ones use earlier ones: the
    // fixture and the pool need the database, the printer needs the folder, and the ids below need
    // the fixture. Moving a line up past what it uses would read an unconstructed member.
    QTemporaryDir folder;
    TestDatabase db;
    RecordFixture f{db};
    TDBPool pool{db.connection()};
    PdfPrintTarget printer{folder.filePath(QStringLiteral("receipt.pdf"))};

    int type = f.roomType(QStringLiteral("大包间"));
    // Both rooms start in use state "2", occupied. The tests expect "0" after a checkout, "1" when
    // another booking waits for the room, and "2" again after an undo.
    int roomA = f.room(QStringLiteral("牡丹厅"), type, QStringLiteral("2"), 12);
    int roomB = f.room(QStringLiteral("芙蓉厅"), type, QStringLiteral("2"), 8);
    int charged = f.method(QStringLiteral("收费"));
    // The form lists the methods in this order and ticks the first one on opening, so cash is row
    // 0 and card is row 1 in the tests that address methods by row.
    int cash = f.payMethod(QStringLiteral("现金"));
    int card = f.payMethod(QStringLiteral("刷卡"));
    int manager = f.staff(QStringLiteral("11"), QStringLiteral("王经理"));
    int cashier = f.staff(QStringLiteral("12"), QStringLiteral("李收银"));
    // The last argument "是" marks the fish as discountable; the wine goes without it, so a typed
    // rate must leave it alone. These are the first two menu items, and receiptOfFiftyLines counts
    // on consecutive ids from here: its first dish is expected at fish + 2. Another item added
    // here would shift those numbers.
    int fish = f.item(QStringLiteral("清蒸鱼"), 100, QStringLiteral("是"));
    int wine = f.item(QStringLiteral("红酒"), 50);
    // "JF1" is the pay state of a running account. A checkout turns it into "JF4", and an undo
    // must bring it back.
    int destineA = f.booking(roomA, Lunch, QStringLiteral("JF1"), 1, QStringLiteral("张三"));
    int destineB = f.booking(roomB, Lunch, QStringLiteral("JF1"), 2, QStringLiteral("李四"));
    int billA = f.openBill(destineA);
    int billB = f.openBill(destineB);

    // With combined set to false the two bills stay separate, for tests that need an account of a
    // single bill.
    explicit Desk(bool combined = true)
    {
        // The pool has to be in place before JoinAccount, which is passed bill ids but no
        // database.
        setDBPool(&pool);
        appState().printTarget = &printer;
        appState().ExeDir = folder.path();
        // Zero offsets keep the printed positions at the millimetres the receipt tests look for.
        settings("X=0\nY=0\n");
        if (combined && !TBillInfoObj().JoinAccount(billB, billA))
            qFatal("cannot combine the bills");
    }
    // The pool is a member and is destroyed after this body, so the global pointer is cleared
    // while the pool still exists.
    ~Desk() { setDBPool(nullptr); }

    void settings(const QByteArray &content)
    {
        // Truncating lets a test replace the settings written by the constructor. The file is
        // closed when it goes out of scope, which puts the content on disk before a form can read
        // it.
        QFile file(QDir(folder.path()).filePath(QStringLiteral("config.txt")));
        // qFatal ends the run. A QVERIFY here would merely return from this helper and let the
        // test carry on with the wrong settings.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            qFatal("cannot write config.txt");
    }

    // A destine of 0 stands for the first booking. The form is loaded but not shown, so tests that
    // follow the focus or send mouse clicks call show() themselves. Callers declare the form after
    // the Desk, and so it is destroyed first, while the database still exists.
    std::unique_ptr<TfrmPayBill> open(int destine = 0)
    {
        auto form = std::make_unique<TfrmPayBill>();
        form->Load(destine ? destine : destineA, QStringLiteral("金卡"), QStringLiteral("2026-06-15 11:30:00"),
                   destine == destineB ? QStringLiteral("芙蓉厅") : QStringLiteral("牡丹厅"), QStringLiteral("大包间"));
        return form;
    }

    int count(const QString &table) { return f.count(table); }
    // The rate stored on one bill line is the share still to pay: 0.9 takes 10 % off. 0 means no
    // discount, and a NULL would read as 0 as well.
    double rate(int row)
    {
        return db.value(QStringLiteral("SELECT FEE_CHARGE FROM BILL WHERE ROW_ID = :r"), {{"r", row}}).toDouble();
    }
    // Everything a checkout or its undoing writes, as one text to compare.
    QString snapshot()
    {
        const auto list = [this](const char *sql) { return db.rows(QLatin1String(sql)).join(QLatin1Char(',')); };
        // The ORDER BY clauses make two snapshots of equal data equal as text. The audit log
        // enters by its row count, which is enough to notice an entry that was added or rolled
        // back.
        return QStringList{list("SELECT BILL_ID, DUE_CHARGE FROM PAY_BILL ORDER BY BILL_ID, DUE_CHARGE"),
                           list("SELECT ROW_ID, FEE_CHARGE FROM BILL ORDER BY ROW_ID"),
                           list("SELECT DESTINE_ID, PAY_STATE FROM DESTINE ORDER BY DESTINE_ID"),
                           list("SELECT ROOM_ID, USE_STATE FROM ROOM ORDER BY ROOM_ID"),
                           db.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG")).toString()}
            .join(QLatin1Char('|'));
    }
};

// Works for the numeric fields too, because TDataTypeEdit is also found as a QLineEdit.
QString text(QWidget *form, const char *name)
{
    return control<QLineEdit>(form, QLatin1String(name))->text();
}

void set(QWidget *form, const char *name, const QString &value)
{
    type(form, QLatin1String(name), value);
}

// Chooses by the text the cashier sees, not by the key stored behind the entry.
void pick(QWidget *form, const char *name, const QString &entry)
{
    choose(control<TComboKeyBox>(form, QLatin1String(name)), entry);
}

// The form's figures of a checkout, typed as a cashier would.
void fill(QWidget *form, const QString &cardFee, const QString &roomFee, const QString &whole, const QString &rate,
          const QString &service)
{
    set(form, "edtCardFee", cardFee);
    set(form, "edtRoomCharge", roomFee);
    set(form, "edtPecFee", whole);
    set(form, "edtRate", rate);
    // An empty service leaves the box without a selection, which is how the form opens and means
    // no service charge.
    if (!service.isEmpty())
        pick(form, "cmbPecCharge", service);
}

// One bill line of a data row. The price replaces the menu price, discountable decides between the
// fish and the wine, and the defaults let a row such as {102.5, 1} leave the rest out.
struct LineSpec {
    double price = 0;
    double quantity = 1;
    bool discountable = false;
    double handWritten = 0;
};

} // namespace

// Lets QFETCH carry the list in a data column. The macro must stand at global scope, after
// LineSpec is complete and before the first use of the column type.
Q_DECLARE_METATYPE(QList<LineSpec>)

void TestPayBill::openedByClassName()
{
    Desk d;
    const int ownFish = d.f.line(d.billA, d.fish, 2, d.charged);
    // After the method come the price, the rate and the hand-written amount: nullopt keeps the
    // menu price, 0 gives no rate, and 8 is added by hand.
    d.f.line(d.billA, d.wine, 1, d.charged, std::nullopt, 0, 8);
    d.f.line(d.billB, d.fish, 1, d.charged);
    // If the form read the menu instead of the lines, the total below would be 4 × 999 = 3996 and
    // not 350.
    d.db.exec(QStringLiteral("UPDATE RESOURCE SET UNIT_CHARGE = 999")); // prices stay as ordered
    Q_UNUSED(ownFish);

    // The form is made from its class name alone, and the caller owns the widget it gets back.
    std::unique_ptr<QWidget> created(FormRegistry::create(QStringLiteral("TfrmPayBill")));
    QVERIFY(qobject_cast<TfrmPayBill *>(created.get()));
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    // The step is called when Open runs its dialog, so these checks see the form while it is open.
    // What the step returns becomes the dialog's result.
    runner.steps.append([&](QDialog &dialog) {
        QWidget *form = &dialog;
        // QVERIFY and QCOMPARE leave a function with a plain return, which the step cannot do
        // because it returns an int. The inner lambda returns nothing, and a failed check inside
        // it still reaches the click on exit below.
        [&] {
            QVERIFY(dialog.windowState() & Qt::WindowMaximized);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Talvori只记录结帐方式,不提供挂帐会员卡和挂帐功能."));
            QCOMPARE(text(form, "edtRoomType"), QStringLiteral("大包间"));
            QCOMPARE(text(form, "edtRoomName"), QStringLiteral("牡丹厅"));
            QCOMPARE(text(form, "edtBillId"), QString::number(d.billA));
            QCOMPARE(text(form, "edtStartTime"), QStringLiteral("2026-06-15 11:30:00"));
            QCOMPARE(text(form, "edtCardName"), QStringLiteral("金卡"));
            QVERIFY(!control<QLineEdit>(form, QStringLiteral("edtCardName"))->isEnabled());
            // Loading computes nothing for an unpaid account: both amounts stay at 0 until the
            // cashier asks for them.
            QCOMPARE(text(form, "edtDueCharge"), QStringLiteral("0"));
            QCOMPARE(text(form, "edtPayCharge"), QStringLiteral("0"));
            QCOMPARE(text(form, "edtServName"), QString());

            auto *merged = control<TSumGrid>(form, QStringLiteral("SG_GroupBill"));
            // The account's own bill is missing from this list; it names the bills combined into
            // it.
            QCOMPARE(columnOf(merged, QStringLiteral("帐单流水号")), QStringList{QString::number(d.billB)});
            QCOMPARE(columnOf(merged, QStringLiteral("房间名称")), QStringList{QStringLiteral("芙蓉厅")});

            auto *grid = control<TSumGrid>(form, QStringLiteral("SG_Bill"));
            QCOMPARE(grid->RowCount(), 5); // titles, three lines, total
            // columnOf leaves out the title row but includes the total row, hence the empty fourth
            // entry.
            QCOMPARE(columnOf(grid, QStringLiteral("来源")),
                     QStringList({QStringLiteral("本台"), QStringLiteral("本台"), QStringLiteral("合并"), QString()}));
            const int total = grid->RowCount() - 1;
            // Cells takes the column first and the row second, whereas GetCellByTitle takes the
            // row first. Swapping them compiles without a word.
            QCOMPARE(grid->Cells(1, total), QStringLiteral(" 合计"));
            // The cells of this column include the quantity: 2 × 100 + 50 + 100 = 350.
            QCOMPARE(grid->GetCellByTitle(total, QStringLiteral("单价")), QStringLiteral("350.00"));
            QCOMPARE(grid->GetCellByTitle(total, QStringLiteral("手写金额")), QStringLiteral("8.00"));
            // Lines of the combined bill are drawn red.
            for (int row = 1; row < total; ++row) {
                // The handler gets the colour by reference and changes it just for combined lines,
                // so it has to start out black. Calling it directly checks the choice of colour
                // without painting anything.
                QColor colour = Qt::black;
                grid->OnDrowRowColor()(grid, row, colour);
                QCOMPARE(colour, row == 3 ? QColor(Qt::red) : QColor(Qt::black));
            }

            auto *methods = control<TCheckListKeyBox>(form, QStringLiteral("chkPayMethod"));
            QCOMPARE(methods->Items(), QStringList({QStringLiteral("现金"), QStringLiteral("刷卡")}));
            // The first method is ticked on opening, so a checkout has a payment method even if
            // the cashier touches nothing. Keys are the ids as text.
            QCOMPARE(methods->CheckedKeys(), QStringList{QString::number(d.cash)});
            auto *service = control<TComboKeyBox>(form, QStringLiteral("cmbPecCharge"));
            QCOMPARE(service->currentIndex(), -1);
            QCOMPARE(service->count(), 20);
            QCOMPARE(service->itemText(19), QStringLiteral("100"));
            // No staff member is preselected; the cashier has to pick both.
            for (const char *staff : {"cmbEarnManager", "cmbSyMan"}) {
                auto *box = control<TComboKeyBox>(form, QLatin1String(staff));
                QCOMPARE(box->currentIndex(), -1);
                QVERIFY(box->Items().contains(QStringLiteral("李收银")));
            }
        }();
        click(form, QStringLiteral("spbExit"));
        return dialog.result();
    });
    int result = -1;
    // Open is found by name and argument types at run time, so a changed signature shows up as a
    // failed check here and not as a compile error. The call returns after the scripted step has
    // closed the form.
    QVERIFY(QMetaObject::invokeMethod(created.get(), "Open", Q_RETURN_ARG(int, result), Q_ARG(int, d.destineA),
                                      Q_ARG(QString, QStringLiteral("金卡")),
                                      Q_ARG(QString, QStringLiteral("2026-06-15 11:30:00")),
                                      Q_ARG(QString, QStringLiteral("牡丹厅")), Q_ARG(QString, QStringLiteral("大包间"))));
    QCOMPARE(runner.runs, 1);
    // Leaving through the exit button reports a rejected dialog, which tells the caller that
    // nothing was settled.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(d.db.messages.shown.isEmpty());
}

void TestPayBill::oneTickedPaymentMethod()
{
    Desk d;
    // The third method must exist before the form loads its list; it becomes row 2.
    d.f.payMethod(QStringLiteral("支票"));
    auto form = d.open();
    auto *methods = control<TCheckListKeyBox>(form.get(), QStringLiteral("chkPayMethod"));
    // Ticking row 2 has to untick the cash that was ticked on opening, since a payment row holds a
    // single method.
    methods->setChecked(2, true);
    QCOMPARE(methods->CheckedKeys().size(), 1);
    QVERIFY(methods->Checked(2));
    // Clicking the ticked method keeps it ticked.
    methods->setChecked(2, false);
    // Unticking the last ticked method is undone, so there is no state without a payment method.
    QVERIFY(methods->Checked(2));
    QCOMPARE(methods->CheckedKeys().size(), 1);
}

void TestPayBill::computing_data()
{
    QTest::addColumn<QList<LineSpec>>("lines");
    // The figures are listed in the order in which fill() takes them.
    QTest::addColumn<QStringList>("figures"); // card discount, room fee, whole-bill discount, rate, service
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("change");

    // 300 + 20 + 50 − 10 = 360, and 10 % service makes 396. Of the 400 paid, 4 go back.
    QTest::newRow("goods 300, hand 20, room 50, card 10, service 10 %")
        << QList<LineSpec>{{100, 3, false, 0}, {0, 1, false, 20}} << QStringList{"10", "50", "0", "0", "10"}
        << "400" << "396" << "4";
    // A half goes to the even neighbour, so 102.5 becomes 102. The paid amount is left blank and
    // counts as 0, which makes the change −102.
    QTest::newRow("102.5 rounds half to even") << QList<LineSpec>{{102.5, 1}} << QStringList{"0", "0", "0", "0", ""}
                                               << "" << "102" << "-102";
    // The same rule takes 103.5 up to 104. The change of −0.5 is rounded as well and must show as
    // "0".
    QTest::newRow("103.5 rounds half to even") << QList<LineSpec>{{103.5, 1}} << QStringList{"0", "0", "0", "0", ""}
                                               << "103.5" << "104" << "0";
    // 100 × 0.8 + 2 × 50 = 180: the wine keeps its full price.
    QTest::newRow("rate 0.8 on the discountable dish only")
        << QList<LineSpec>{{100, 1, true}, {50, 2, false}} << QStringList{"0", "0", "0", "0.8", ""} << "200" << "180"
        << "20";
    // 200 − 15.5 = 184.5, which goes down to the even 184. The change is taken from the rounded
    // amount: 200 − 184 = 16.
    QTest::newRow("whole-bill discount") << QList<LineSpec>{{100, 2}} << QStringList{"0", "0", "15.5", "0", ""}
                                         << "200" << "184" << "16";
    // Blank figures count as 0, so 100 with 10 % service gives 110.
    QTest::newRow("service 10 % on 100") << QList<LineSpec>{{100, 1}} << QStringList{"", "", "", "", "10"} << "110"
                                         << "110" << "0";
}

void TestPayBill::computing()
{
    QFETCH(QList<LineSpec>, lines);
    QFETCH(QStringList, figures);
    QFETCH(QString, paid);
    QFETCH(QString, due);
    QFETCH(QString, change);
    // A single bill keeps the expected amounts down to the lines of the data row.
    Desk d(false);
    // The lines are ordered before the form is opened, which reads them while loading. The price
    // of the row overrides the menu price of the fish or the wine.
    for (const LineSpec &line : lines)
        d.f.line(d.billA, line.discountable ? d.fish : d.wine, line.quantity, d.charged, line.price, 0,
                 line.handWritten);
    auto form = d.open();
    fill(form.get(), figures.at(0), figures.at(1), figures.at(2), figures.at(3), figures.at(4));
    set(form.get(), "edtPayCharge", paid);
    click(form.get(), QStringLiteral("spbCompute"));
    QCOMPARE(text(form.get(), "edtDueCharge"), due);
    QCOMPARE(text(form.get(), "edtBackCharge"), change);
    // The number the form gives to callers is the rounded amount too, not the exact value behind
    // the text.
    QCOMPARE(form->DueCharge(), due.toDouble());
    QVERIFY(d.db.messages.shown.isEmpty());
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 0); // computing writes nothing
}

void TestPayBill::enterInThePaidAmountComputesAndMovesOn()
{
    Desk d(false);
    d.f.line(d.billA, d.wine, 2, d.charged);
    auto form = d.open();
    form->show();
    auto *paid = control<TDataTypeEdit>(form.get(), QStringLiteral("edtPayCharge"));
    paid->setFocus();
    // setText puts the amount in without any key events, so it is the Return key below that sets
    // off the computing.
    paid->setText(QStringLiteral("150"));
    QTest::keyClick(paid, Qt::Key_Return);
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("100"));
    QCOMPARE(text(form.get(), "edtBackCharge"), QStringLiteral("50"));
    // focusWidget() asks which child of the form holds the focus, and unlike hasFocus() it does
    // not need the window to be the active one.
    QVERIFY(form->focusWidget() != paid);
    QVERIFY(d.db.messages.shown.isEmpty());
}

void TestPayBill::emptyAccountStillConfirms()
{
    // Neither bill has a line. The warning about this informs the cashier but does not stop the
    // checkout.
    Desk d;
    auto form = d.open();
    fill(form.get(), QStringLiteral("5"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("0"), QString());
    click(form.get(), QStringLiteral("spbCompute"));
    QCOMPARE(d.db.messages.shown.size(), 1);
    QCOMPARE(d.db.messages.shown.at(0).text, QStringLiteral("注意客户没有消费！"));
    QCOMPARE(d.db.messages.shown.at(0).caption, QStringLiteral("注意"));
    // Its room fee is charged all the same: 30 less the card discount of 5.
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("25"));

    // Clearing separates the messages of the confirm from those of the compute. Confirming
    // computes again, so the warning comes a second time, ahead of the success.
    d.db.messages.clear();
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList({QStringLiteral("注意客户没有消费！"), QStringLiteral("结账成功！")}));
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 2);
    // Both payment rows hold the amounts of the whole account and not a share of them: 25 + 25 =
    // 50 and 30 + 30 = 60. A sum over the rows of an account therefore counts it once per bill.
    QCOMPARE(d.db.rows(QStringLiteral("SELECT SUM(DUE_CHARGE), SUM(ROOM_CHARGE) FROM PAY_BILL"), QStringLiteral("/")),
             QStringList{QStringLiteral("50/60")});
    QCOMPARE(d.f.payState(d.destineA), QStringLiteral("JF4"));
    QCOMPARE(d.f.payState(d.destineB), QStringLiteral("JF4"));
}

void TestPayBill::refusedFigures_data()
{
    QTest::addColumn<QStringList>("typed"); // field, value, field, value, ...
    QTest::addColumn<bool>("refundMore");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");     // the field the cursor is put in
    // Says whether the case can be repeated without the form. The request takes plain numbers, so
    // cases about the typed text end at the form.
    QTest::addColumn<bool>("readable");     // every figure reads as a number
    // Typed or pasted: the keyboard filter lets no minus, letters or second point through.
    QTest::newRow("paid amount not a number") << QStringList{"edtPayCharge", "abc"} << false
                                              << "付款金额“abc”不是有效的数字！" << "edtPayCharge" << false;
    QTest::newRow("card discount with two points") << QStringList{"edtCardFee", "1.2.3"} << false
                                                   << "持卡折扣“1.2.3”不是有效的数字！" << "edtCardFee" << false;
    // "-5" would convert to a number, but the form treats a negative figure as invalid input.
    QTest::newRow("negative room fee") << QStringList{"edtRoomCharge", "-5"} << false << "房间费“-5”不是有效的数字！"
                                       << "edtRoomCharge" << false;
    // The rate is the share to pay, between 0 and 1, so 20 % off is typed as 0.8.
    QTest::newRow("rate 8 for 8折") << QStringList{"edtRate", "8"} << false << "折扣率应在0到1之间，如八折为0.8！"
                                    << "edtRate" << true;
    // The bill is 250: the goods, the hand-written amounts and the room fee, after the rates.
    QTest::newRow("whole-bill discount above the bill") << QStringList{"edtPecFee", "999999"} << false
        << "全单折扣999999.00大于帐单金额250.00，请重新输入！" << "edtPecFee" << true;
    // The room fee raises the limit to 250 + 10 = 260, and 260.5 is just above it.
    QTest::newRow("card discount above the bill, room fee counted")
        << QStringList{"edtCardFee", "260.5", "edtRoomCharge", "10"} << false
        << "持卡折扣260.50大于帐单金额260.00，请重新输入！" << "edtCardFee" << true;
    // Each discount alone stays within 250, but 200 + 60 = 260 does not. The cursor goes to the
    // second of the two fields.
    QTest::newRow("both together above the bill") << QStringList{"edtCardFee", "200", "edtPecFee", "60"} << false
        << "持卡折扣与全单折扣合计260.00大于帐单金额250.00，请重新输入！" << "edtPecFee" << true;
    // The test adds four refunded fish: 250 − 400 = −150. No single field is to blame, so no focus
    // is expected.
    QTest::newRow("refunds above the charges") << QStringList{} << true << "应收金额-150小于0，不能结账！" << QString()
                                               << true;
}

void TestPayBill::refusedFigures()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, refundMore);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, readable);
    Desk d;
    const int line = d.f.line(d.billA, d.fish, 2, d.charged);
    d.f.line(d.billA, d.wine, 1, d.charged);
    // Pay type "2" makes the line a refund, which is subtracted from the goods.
    if (refundMore)
        d.f.line(d.billA, d.fish, 4, d.f.method(QStringLiteral("退菜"), QStringLiteral("2")));
    auto form = d.open();
    // The form is shown because the test follows the cursor into the refused field.
    form->show();
    set(form.get(), "edtPayCharge", QStringLiteral("100"));
    // Walks the list in pairs of field and value. The bound i + 1 keeps an odd last entry from
    // being read as a field without a value.
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
        type(form.get(), typed.at(i), typed.at(i + 1));
    const QString before = d.snapshot();

    // Computing, confirming and printing must refuse the same figures with the same single
    // message. The amount due stays at 0, so nothing half computed is left in the field.
    for (const char *action : {"spbCompute", "spbConfirm", "spbPrint"}) {
        d.db.messages.clear();
        click(form.get(), QLatin1String(action));
        QCOMPARE(d.db.messages.texts(), QStringList{message});
        QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("0"));
        if (!focus.isEmpty())
            QCOMPARE(form->focusWidget(), control<QWidget>(form.get(), focus));
    }
    // Compared after all three clicks, so neither the confirm nor the print may have written
    // anything.
    QCOMPARE(d.snapshot(), before);
    QCOMPARE(d.rate(line), 0.0);
    QCOMPARE(d.printer.jobs, 0);
    if (!readable)
        return;

    // The unit of work refuses the same figures by itself, and writes nothing.
    const auto figure = [&](const char *field) {
        // Finds the field's name in the pairs and converts the entry after it; a field the row
        // does not mention counts as 0.
        const qsizetype at = typed.indexOf(QLatin1String(field));
        return at >= 0 ? typed.at(at + 1).toDouble() : 0.0;
    };
    TCheckoutRequest request;
    request.destineId = d.destineA;
    // The order is card discount, room fee, whole-bill discount, rate and service. Service stays
    // at 0 as in the form, where none was picked.
    request.figures = {figure("edtCardFee"), figure("edtRoomCharge"), figure("edtPecFee"), figure("edtRate"), 0};
    const TCheckoutResult result = CheckoutActions::Confirm(request);
    QVERIFY(!result.done);
    // The text must equal the form's message, so a change of wording has to reach both ways in.
    QCOMPARE(result.text, message);
    QCOMPARE(d.snapshot(), before);
}

void TestPayBill::confirmingATwoBillAccount()
{
    Desk d;
    const int fishA = d.f.line(d.billA, d.fish, 2, d.charged);
    const int wineA = d.f.line(d.billA, d.wine, 1, d.charged);
    const int fishB = d.f.line(d.billB, d.fish, 1, d.charged);
    // Someone is booked into the second room for the slot running now: it goes back to "booked".
    d.f.booking(d.roomB, QDateTime(QDate(2026, 6, 15), QTime(13, 0)), QStringLiteral("JF0"), 3);
    auto form = d.open();
    fill(form.get(), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("0.9"),
         QStringLiteral("10"));
    pick(form.get(), "cmbEarnManager", QStringLiteral("王经理"));
    pick(form.get(), "cmbSyMan", QStringLiteral("李收银"));
    set(form.get(), "edtDepiction", QStringLiteral("老客户"));
    control<TCheckListKeyBox>(form.get(), QStringLiteral("chkPayMethod"))->setChecked(1, true);
    set(form.get(), "edtPayCharge", QStringLiteral("400"));

    // Confirmed without computing first: the confirm works out the amounts itself and fills in the
    // fields checked below.
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("结账成功！")});
    // 350 - 10 + 20 - 5, less 10 % of the three fish (30): 325; with 10 % service 357.5 -> 358.
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("358"));
    // 400 paid less 358 due.
    QCOMPARE(text(form.get(), "edtBackCharge"), QStringLiteral("42"));

    // Both bills carry the account's amounts.
    QSqlQuery rows = d.db.exec(QStringLiteral("SELECT * FROM PAY_BILL ORDER BY BILL_ID"));
    QList<int> bills;
    while (rows.next()) {
        // Reads from the row the query currently stands on, so it is valid within this pass of the
        // loop.
        const auto value = [&rows](const char *column) { return rows.value(QLatin1String(column)); };
        bills.append(value("BILL_ID").toInt());
        QCOMPARE(value("BILL_ACCOUNT").toInt(), d.f.accountOf(d.billA));
        QCOMPARE(value("PAY_METHOD").toInt(), d.card);
        QCOMPARE(value("CARD_FEE_CHARGE").toDouble(), 10.0);
        QCOMPARE(value("ROOM_CHARGE").toDouble(), 20.0);
        QCOMPARE(value("PEC_FEE_CHARGE").toDouble(), 5.0);
        QCOMPARE(value("DUE_CHARGE").toDouble(), 358.0);
        // The service part is taken back out of the rounded amount: 358 / 1.1 × 0.1 is about
        // 32.55, where 10 % of 325 would be 32.5.
        QCOMPARE(value("PEC_CHARGE").toDouble(), 358 / 1.1 * 0.1); // unrounded
        // The 400 paid by the guest is not kept here; the column stays at 0.
        QCOMPARE(value("REAL_CHARGE").toDouble(), 0.0);
        QCOMPARE(value("EARN_MANAGER").toInt(), d.manager);
        // The name is stored next to the id of the staff member.
        QCOMPARE(value("EARN_MANAGER_NAME").toString(), QStringLiteral("王经理"));
        QCOMPARE(value("SY_MAN").toInt(), d.cashier);
        QCOMPARE(value("SY_MAN_NAME").toString(), QStringLiteral("李收银"));
        QCOMPARE(value("DEPICTION").toString(), QStringLiteral("老客户"));
        QCOMPARE(value("STATE").toString(), QStringLiteral("G0A"));
        QCOMPARE(value("CREATE_DATE").toString(), QStringLiteral("2026-06-15 12:00:00"));
    }
    // Proves that the loop saw both rows. A query without rows would skip the checks inside it and
    // pass.
    QCOMPARE(bills, QList<int>({d.billA, d.billB}));
    // One audit entry covers the whole account and lists its bills, the account's own first.
    QCOMPARE(d.db.rows(QStringLiteral("SELECT ACTION, KEYS, DEPICTION FROM AUDIT_LOG ORDER BY ROW_ID"), QStringLiteral("|"))
                 .join(QLatin1Char(';')),
             QStringLiteral("结账|BILL_ACCOUNT=%1 BILL_ID=%2 BILL_ID=%3|应收金额:358 折扣率:0.9")
                 .arg(d.f.accountOf(d.billA))
                 .arg(d.billA)
                 .arg(d.billB));
    QCOMPARE(d.f.payState(d.destineA), QStringLiteral("JF4"));
    QCOMPARE(d.f.payState(d.destineB), QStringLiteral("JF4"));
    // Nobody is waiting for the first room, so it becomes free, while the second goes to "1" for
    // the party of 13:00.
    QCOMPARE(d.f.useState(d.roomA), QStringLiteral("0"));
    QCOMPARE(d.f.useState(d.roomB), QStringLiteral("1"));
    // The rate is written to the fish of both bills, while the wine, which is not discountable,
    // keeps 0.
    QCOMPARE(d.rate(fishA), 0.9);
    QCOMPARE(d.rate(fishB), 0.9);
    QCOMPARE(d.rate(wineA), 0.0);
    // The list now shows the discount the stored rate takes off.
    auto *grid = control<TSumGrid>(form.get(), QStringLiteral("SG_Bill"));
    // Three fish at 100 with 10 % off, taken across both bills.
    QCOMPARE(grid->GetCellByTitle(grid->RowCount() - 1, QStringLiteral("折扣费")).toDouble(), 30.0);

    // Confirming again changes nothing.
    d.db.messages.clear();
    // The snapshot includes the audit count, so a refused second confirm may not even leave an
    // entry.
    const QString paid = d.snapshot();
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("已经结过账！")});
    QCOMPARE(d.snapshot(), paid);
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("358"));
}

void TestPayBill::partlyPaidAccountIsRefused()
{
    Desk d;
    // A rate of 0.5 is typed below so that a write to this line before the refusal would be
    // noticed.
    const int fish = d.f.line(d.billA, d.fish, 1, d.charged);
    d.f.pay(d.billB, 80); // paid on its own before it was combined
    auto form = d.open();
    set(form.get(), "edtRate", QStringLiteral("0.5"));
    const QString before = d.snapshot();
    click(form.get(), QStringLiteral("spbConfirm"));
    // A single paid bill blocks the whole account, and the message names that bill so the cashier
    // can find it.
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("帐单%1已经结过账，不能重复结账！").arg(d.billB)});
    QCOMPARE(d.snapshot(), before);
    QCOMPARE(d.rate(fish), 0.0);
}

void TestPayBill::failedStepRollsTheAccountBack_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    // %1 stands for the second bill. Its id exists only once the test has built its Desk, so it is
    // filled in there.
    QTest::newRow("second payment row") << "PAY_BILL" << "NEW.BILL_ID = %1";
    // An empty condition refuses each insert into the audit log, so the failure comes from a
    // different step than the payment rows.
    QTest::newRow("audit row") << "AUDIT_LOG" << "";
}

void TestPayBill::failedStepRollsTheAccountBack()
{
    QFETCH(QString, table);
    QFETCH(QString, condition);
    Desk d;
    const int fish = d.f.line(d.billA, d.fish, 1, d.charged);
    d.f.line(d.billB, d.fish, 1, d.charged);
    // Makes the database itself refuse the insert, so the checkout fails partway with some of its
    // writes already made. The check for "%1" is there because arg() on a text without a place
    // marker prints a warning.
    d.db.failWrites(QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT"), table,
                    condition.contains(QLatin1String("%1")) ? condition.arg(d.billB) : condition);
    auto form = d.open();
    set(form.get(), "edtRate", QStringLiteral("0.5"));
    const QString before = d.snapshot();
    click(form.get(), QStringLiteral("spbConfirm"));
    // Other messages may come before it, so the test looks at the last one and then makes sure
    // that success was not reported as well.
    QCOMPARE(d.db.messages.texts().last(), QStringLiteral("结账失败！"));
    QVERIFY(!d.db.messages.texts().contains(QStringLiteral("结账成功！")));
    // The first bill's rate, state, room and payment row went back with the second's failure.
    QCOMPARE(d.snapshot(), before);
    QCOMPARE(d.rate(fish), 0.0);
}

void TestPayBill::undoReopensTheAccount()
{
    Desk d;
    const int fishA = d.f.line(d.billA, d.fish, 2, d.charged);
    // The wine starts with a rate of 0.7 of its own, to show that neither the checkout nor the
    // undo touches lines that are not discountable.
    const int wineA = d.f.line(d.billA, d.wine, 1, d.charged, std::nullopt, 0.7);
    const int fishB = d.f.line(d.billB, d.fish, 1, d.charged);
    auto form = d.open();
    d.db.messages.clear();
    // Undoing an account that has not been paid is answered with a message and changes nothing.
    click(form.get(), QStringLiteral("spbRestore"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("已经还原或未结账！")});

    set(form.get(), "edtRate", QStringLiteral("0.8"));
    click(form.get(), QStringLiteral("spbConfirm"));
    // Free after the checkout; this gives the later return to "2" its meaning.
    QCOMPARE(d.f.useState(d.roomA), QStringLiteral("0"));
    d.db.messages.clear();
    click(form.get(), QStringLiteral("spbRestore"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("还原成功！")});
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 0);
    // Undoing adds an entry of its own and keeps that of the checkout, although the payment rows
    // themselves are deleted.
    QCOMPARE(d.db.rows(QStringLiteral("SELECT ACTION, KEYS FROM AUDIT_LOG ORDER BY ROW_ID"), QStringLiteral("|")).join(QLatin1Char(';')),
             QStringLiteral("结账|BILL_ACCOUNT=%1 BILL_ID=%2 BILL_ID=%3;还原帐单|BILL_ACCOUNT=%1 BILL_ID=%2 BILL_ID=%3")
                 .arg(d.f.accountOf(d.billA))
                 .arg(d.billA)
                 .arg(d.billB));
    QCOMPARE(d.f.payState(d.destineA), QStringLiteral("JF1"));
    QCOMPARE(d.f.payState(d.destineB), QStringLiteral("JF1"));
    QCOMPARE(d.f.useState(d.roomA), QStringLiteral("2"));
    QCOMPARE(d.f.useState(d.roomB), QStringLiteral("2"));
    // The discountable lines go back to 0, which is the rate they had before the checkout.
    QCOMPARE(d.rate(fishA), 0.0);
    QCOMPARE(d.rate(fishB), 0.0);
    QCOMPARE(d.rate(wineA), 0.7); // not discountable: never touched
    auto *grid = control<TSumGrid>(form.get(), QStringLiteral("SG_Bill"));
    const int total = grid->RowCount() - 1;
    // The list is loaded again after the undo: 200 + 50 + 100, as before the checkout.
    QCOMPARE(grid->GetCellByTitle(total, QStringLiteral("单价")), QStringLiteral("350.00"));

    // Undone once is enough; a new checkout works again.
    d.db.messages.clear();
    click(form.get(), QStringLiteral("spbRestore"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("已经还原或未结账！")});
    d.db.messages.clear();
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("结账成功！")});
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 2);
}

void TestPayBill::undoBlockedByARebookedRoom()
{
    Desk d;
    const int fishA = d.f.line(d.billA, d.fish, 1, d.charged);
    d.f.line(d.billB, d.fish, 1, d.charged);
    auto form = d.open();
    set(form.get(), "edtRate", QStringLiteral("0.8"));
    click(form.get(), QStringLiteral("spbConfirm"));
    // A new party took the second room after the checkout.
    d.db.exec(QStringLiteral("UPDATE ROOM SET USE_STATE = '1' WHERE ROOM_ID = :r"), {{"r", d.roomB}});
    // Taken after the room was rebooked, so the comparison covers what the undo does and nothing
    // else.
    const QString paid = d.snapshot();
    d.db.messages.clear();
    click(form.get(), QStringLiteral("spbRestore"));
    // The account is undone as a whole or not at all, and the message names the room that stands
    // in the way.
    QCOMPARE(d.db.messages.texts(),
             QStringList{QStringLiteral("还原失败！请检查客房编号:%1是否已被占用!").arg(d.roomB)});
    // Nothing at all changed: not even the first bill, whose room is free.
    QCOMPARE(d.snapshot(), paid);
    QCOMPARE(d.rate(fishA), 0.8);
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 2);
    QCOMPARE(d.f.useState(d.roomA), QStringLiteral("0"));
}

namespace {

// A bill of n lines: dish i costs i + 0.5 and is ordered twice.
void orderDishes(Desk &d, int n)
{
    // Two portions at i + 0.5 come to 2i + 1, so each line has its own amount: 3 for the first
    // dish and 101 for the fiftieth. The sum is n × (n + 2), which is 2600 for 50 dishes.
    for (int i = 1; i <= n; ++i)
        d.f.line(d.billA, d.f.item(QStringLiteral("菜%1").arg(i), i + 0.5), 2, d.charged);
}

PdfText::Document printed(Desk &d, TfrmPayBill &form)
{
    // Removes the receipt of an earlier print, so a click that prints nothing cannot be mistaken
    // for a success by reading the old file.
    QFile::remove(d.printer.path);
    click(&form, QStringLiteral("spbPrint"));
    return PdfText::read(d.printer.path);
}

} // namespace

void TestPayBill::receiptOfFiftyLines()
{
    Desk d(false);
    orderDishes(d, 50);
    auto form = d.open();
    set(form.get(), "edtServName", QStringLiteral("张先生"));
    fill(form.get(), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("2.5"), QStringLiteral("0"),
         QStringLiteral("10"));
    pick(form.get(), "cmbSyMan", QStringLiteral("李收银"));
    // Moved off the default noon to show that the receipt carries the time of printing, with
    // leading zeros in minutes and seconds.
    d.db.clock.set(QDateTime(QDate(2026, 6, 15), QTime(13, 5, 9)));

    const PdfText::Document doc = printed(d, *form);
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QVERIFY(d.db.messages.shown.isEmpty());
    QCOMPARE(d.printer.lastDocumentName, QStringLiteral("帐单%1").arg(d.billA));
    QCOMPARE(doc.pages, 2);
    // Reads the words at a height in millimetres from the top of a page, joined by single spaces.
    const auto at = [&](int page, double top) { return doc.lineText(page, top); };
    QCOMPARE(at(1, 10), QStringLiteral("客户结帐明细单"));
    QCOMPARE(at(1, 16), QStringLiteral("客户:张先生"));
    const QString rule = at(1, 20);
    // The rule's exact length is left to the layout. It has to be dashes alone and at least 44 of
    // them, and the one above the summary must match it.
    QVERIFY2(rule.size() >= 44 && rule == QString(rule.size(), QLatin1Char('-')), qPrintable(rule));
    QCOMPARE(at(1, 23), QStringLiteral("部门 Dept:大包间 帐号 ACC NO:%1").arg(d.billA));
    QCOMPARE(at(1, 27), QStringLiteral("台号 Table NO:牡丹厅 收银员:李收银"));
    // The 12 is the figure the Desk gave to the first room.
    QCOMPARE(at(1, 31), QStringLiteral("人数 Convers:12 日期 Date:2026/06/15"));
    QCOMPARE(at(1, 35), QStringLiteral("单号 Folio NO:%1 时间 Time:13:05:09").arg(d.billA));
    QCOMPARE(at(1, 43), QStringLiteral("编号 消费项目 单价 数量 金额"));
    // Rows 1 to 41 under the header; rows 42 to 50 on the next page from 52 mm, no header there.
    QCOMPARE(at(1, 52), QStringLiteral("%1 菜1 1.50 2 3.00").arg(d.fish + 2));
    // Rows are 5 mm apart: row 41 stands at 52 + 40 × 5 = 252. Dish i has the id fish + 1 + i,
    // which gives fish + 42 here.
    QCOMPARE(at(1, 252), QStringLiteral("%1 菜41 41.50 2 83.00").arg(d.fish + 42));
    QCOMPARE(at(2, 52), QStringLiteral("%1 菜42 42.50 2 85.00").arg(d.fish + 43));
    QCOMPARE(at(2, 92), QStringLiteral("%1 菜50 50.50 2 101.00").arg(d.fish + 51));
    // The title is printed once, on the first page.
    QVERIFY(doc.find(QStringLiteral("客户结帐明细单")).size() == 1);
    // Columns at their millimetres: the names 11 mm right of the numbers, the amounts at 91.
    const QList<PdfText::Word> row = doc.line(1, 52);
    QCOMPARE(row.size(), 5);
    // Distances within the row are compared instead of absolute positions, so a constant margin
    // does not matter. 76 mm is the way from the numbers to the amounts.
    QVERIFY(std::abs(row.at(1).left - row.at(0).left - 11) < 0.2);
    QVERIFY(std::abs(row.at(4).left - row.at(0).left - 76) < 0.2);

    // The summary after row 50's position (counter 9). Goods 2,600; 2600 - 10 + 50 - 2.5 = 2637.5,
    // with 10 % service 2901.25 -> 2901; the service part is 263.7..., printed 264.
    QCOMPARE(at(2, 99), QStringLiteral("打折 0 0.00"));
    QCOMPARE(at(2, 103), rule);
    QCOMPARE(at(2, 106), QStringLiteral("持卡折扣费:10.00 房间费:50.00"));
    // The printed service is rounded to a whole amount, from 263.73 to 264. The rounding line
    // below exists to absorb this difference.
    QCOMPARE(at(2, 111), QStringLiteral("服务费:264.00 全单折扣费:2.50"));
    // 2637.5 with the printed service of 264 is 2901.5: the rounding takes the half off.
    QCOMPARE(at(2, 116), QStringLiteral("手写金额:0.00 舍入:-0.50"));
    QCOMPARE(at(2, 127), QStringLiteral("合计:2901.00(元)"));
    QCOMPARE(at(2, 134), QStringLiteral("谢谢惠顾!"));
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 0); // printing settles nothing
}

void TestPayBill::summaryStartsANewPageWhenItWouldOverflow_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("summaryPage");
    QTest::addColumn<double>("discountTop");
    // Page one takes 41 rows, which leaves 39 for page two. The discount line then stands at 54 +
    // 195 = 249 mm and the closing line, 35 mm lower, at 284.
    QTest::newRow("80 lines: fits under row 80") << 80 << 2 << 54.0 + 5 * 39;
    // With 42 rows on page two the closing line would stand at 299 mm. The whole summary moves to
    // a third page, where it starts at 54 with no rows above it.
    QTest::newRow("83 lines: would cross the bottom") << 83 << 3 << 54.0;
}

void TestPayBill::summaryStartsANewPageWhenItWouldOverflow()
{
    QFETCH(int, lines);
    QFETCH(int, summaryPage);
    QFETCH(double, discountTop);
    Desk d(false);
    orderDishes(d, lines);
    auto form = d.open();
    const PdfText::Document doc = printed(d, *form);
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QCOMPARE(doc.pages, summaryPage);
    const auto discount = doc.first(QStringLiteral("打折"));
    const auto thanks = doc.first(QStringLiteral("谢谢惠顾"));
    const auto last = doc.first(QStringLiteral("菜%1").arg(lines));
    // The three words have to be found before their positions are read below.
    QVERIFY(discount && thanks && last);
    QCOMPARE(discount->page, summaryPage);
    QVERIFY(std::abs(discount->top - discountTop) < 0.6);
    QCOMPARE(thanks->page, summaryPage);
    QVERIFY(thanks->bottom < doc.pageHeight);
    // The last dish stays on page two in both cases: the summary moves as a block and takes no
    // rows along.
    QCOMPARE(last->page, 2);
}

void TestPayBill::reprintShowsTheStoredAmounts()
{
    Desk d;
    d.f.line(d.billA, d.fish, 2, d.charged);
    d.f.line(d.billB, d.wine, 1, d.charged);
    auto form = d.open();
    fill(form.get(), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("0.9"),
         QStringLiteral("15"));
    pick(form.get(), "cmbSyMan", QStringLiteral("李收银"));
    click(form.get(), QStringLiteral("spbConfirm"));
    // 250 - 10 + 20 - 20 (10 % of the fish) = 240; with 15 % service 276.
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("276"));

    // The cashier types over the figures afterwards: the receipt still shows what was settled.
    fill(form.get(), QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("5"));
    // Two rows on the page put the summary 2 × 5 = 10 mm below its starting heights. A failed
    // check returns from this lambda and not from the test, so the later steps still run.
    const auto check = [&](const PdfText::Document &doc) {
        QVERIFY2(doc.ok(), qPrintable(doc.error));
        QCOMPARE(doc.lineText(1, 54 + 10), QStringLiteral("打折 0.9 20.00"));
        QCOMPARE(doc.lineText(1, 61 + 10), QStringLiteral("持卡折扣费:10.00 房间费:20.00"));
        // 15 % of 240 is 36. The 5 % typed over it afterwards would give a different figure.
        QCOMPARE(doc.lineText(1, 66 + 10), QStringLiteral("服务费:36.00 全单折扣费:0.00"));
        QCOMPARE(doc.lineText(1, 82 + 10), QStringLiteral("合计:276.00(元)"));
        QVERIFY(doc.lineText(1, 27).endsWith(QStringLiteral("收银员:李收银")));
    };
    d.db.messages.clear();
    check(printed(d, *form));
    // Computing on a paid account keeps the settled amount and ignores the figures typed over it.
    click(form.get(), QStringLiteral("spbCompute"));
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("276"));

    // Opened again on the paid bill, the form shows and prints the settled figures.
    auto again = d.open();
    QCOMPARE(text(again.get(), "edtCardFee"), QStringLiteral("10"));
    QCOMPARE(text(again.get(), "edtRate"), QStringLiteral("0.9"));
    QCOMPARE(text(again.get(), "edtDueCharge"), QStringLiteral("276"));
    QCOMPARE(control<TComboKeyBox>(again.get(), QStringLiteral("cmbPecCharge"))->currentText(), QStringLiteral("15"));
    QCOMPARE(control<TComboKeyBox>(again.get(), QStringLiteral("cmbSyMan"))->currentText(), QStringLiteral("李收银"));
    check(printed(d, *again));
    // Nothing was reported since the last clearing: printing, computing and opening a paid account
    // are all silent.
    QVERIFY(d.db.messages.shown.isEmpty());
}

void TestPayBill::printingErrors_data()
{
    QTest::addColumn<bool>("noPrinter");
    QTest::addColumn<QByteArray>("settings");
    // Two different causes, a missing printer and an unreadable offset, lead to the same message.
    QTest::newRow("no printer") << true << QByteArray("X=0\nY=0\n");
    QTest::newRow("offset not a whole number") << false << QByteArray("X=abc\nY=0\n");
}

void TestPayBill::printingErrors()
{
    QFETCH(bool, noPrinter);
    QFETCH(QByteArray, settings);
    Desk d(false);
    d.f.line(d.billA, d.fish, 1, d.charged);
    d.printer.noPrinter = noPrinter;
    // Both faults are set up before the form is opened.
    d.settings(settings);
    auto form = d.open();
    click(form.get(), QStringLiteral("spbPrint"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("打印出错,请检查是否已正确安装打印机！")});
    QVERIFY(!QFile::exists(d.printer.path)); // nothing half-printed
    QCOMPARE(d.printer.jobs, 0);
}

void TestPayBill::paymentMethodChosenByItsName()
{
    Desk d(false);
    d.f.payMethod(QStringLiteral("支票"));
    d.f.line(d.billA, d.wine, 2, d.charged);
    auto form = d.open();
    form->show();
    // The list must be laid out on screen before its rows have a rectangle that can be clicked.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *methods = control<TCheckListKeyBox>(form.get(), QStringLiteral("chkPayMethod"));
    // Puts the highlighted row and the ticked keys into one list, so a single comparison shows
    // that they agree and that exactly one method is ticked.
    const auto chosen = [methods] {
        QStringList state{QString::number(methods->currentRow())};
        state << methods->CheckedKeys();
        return state;
    };
    QCOMPARE(chosen(), QStringList({"0", QString::number(d.cash)}));
    // A click on the name, away from the box, ticks the method it highlights.
    const QRect name = methods->visualItemRect(methods->item(1));
    // The rectangle is in the coordinates of the viewport, so the click goes there. Two thirds
    // along the row is well clear of the check box at its start.
    QTest::mouseClick(methods->viewport(), Qt::LeftButton, {}, QPoint(name.left() + name.width() * 2 / 3, name.center().y()));
    QCOMPARE(chosen(), QStringList({"1", QString::number(d.card)}));
    // So does moving onto one with the keys; the ticked one cannot be unticked.
    methods->setFocus();
    QTest::keyClick(methods, Qt::Key_Down);
    // The id of the third method was not kept when it was created, so it is taken from the list.
    QCOMPARE(chosen(), QStringList({"2", methods->ItemKeys().at(2)}));
    QTest::keyClick(methods, Qt::Key_Up);
    // Space would normally toggle the box; the ticked method has to stay ticked.
    QTest::keyClick(methods, Qt::Key_Space);
    QCOMPARE(chosen(), QStringList({"1", QString::number(d.card)}));
    // Ticking a box highlights its method.
    methods->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(chosen(), QStringList({"0", QString::number(d.cash)}));
    methods->item(1)->setCheckState(Qt::Checked);

    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("结账成功！")});
    // The card was ticked last, and this method must reach the payment row.
    QCOMPARE(d.db.value(QStringLiteral("SELECT PAY_METHOD FROM PAY_BILL")).toInt(), d.card);
}

namespace {

// A bill of every kind of line: charged ones (discountable or not, one with a hand-written
// amount), a free and a refunded discountable dish, and a merged bill's charged line.
struct MixedBill {
    explicit MixedBill(Desk &d)
    {
        // Pay type "1" is free of charge and "2" is a refund. Both are applied to the discountable
        // fish, so the type of the line and not the dish has to keep the rate away.
        const int free = d.f.method(QStringLiteral("赠送"), QStringLiteral("1"));
        const int refund = d.f.method(QStringLiteral("退菜"), QStringLiteral("2"));
        const int greens = d.f.item(QStringLiteral("素什锦"), 23.45, QStringLiteral("是"));
        // The order of these calls is the order of the rows in the list and on the receipt: free
        // is the third, refunded the fourth, and the combined bill's line comes last.
        fish = d.f.line(d.billA, d.fish, 2, d.charged);
        d.f.line(d.billA, d.wine, 1, d.charged, std::nullopt, 0, 8.5);
        freeFish = d.f.line(d.billA, d.fish, 1, free);
        refundedFish = d.f.line(d.billA, d.fish, 0.5, refund);
        d.f.line(d.billA, greens, 1, d.charged);
        mergedFish = d.f.line(d.billB, d.fish, 0.5, d.charged);
    }
    int fish = 0, freeFish = 0, refundedFish = 0, mergedFish = 0;
};

} // namespace

void TestPayBill::rateOnlyOnChargedLines()
{
    Desk d;
    const MixedBill bill(d);
    auto form = d.open();
    set(form.get(), "edtRate", QStringLiteral("0.5"));
    click(form.get(), QStringLiteral("spbCompute"));
    // Goods 200 + 50 + 23.45 + 50 − 50 = 273.45 and 8.5 by hand; half off the charged
    // discountable lines only (200 + 23.45 + 50): 136.725 off, 145.225 -> 145.
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("145"));
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("结账成功！")});
    // Both rows of the account hold the same amount, so MIN simply picks one value.
    QCOMPARE(d.db.value(QStringLiteral("SELECT MIN(DUE_CHARGE) FROM PAY_BILL")).toDouble(), 145.0);
    QCOMPARE(d.rate(bill.fish), 0.5);
    QCOMPARE(d.rate(bill.mergedFish), 0.5);
    QCOMPARE(d.rate(bill.freeFish), 0.0);
    QCOMPARE(d.rate(bill.refundedFish), 0.0);
    // The bill lists the discount of the charged lines only, and totals it from the values.
    auto *grid = control<TSumGrid>(form.get(), QStringLiteral("SG_Bill"));
    // The six lines, then the total. Half of 23.45 is 11.725 and shows as 11.72; the total of
    // 136.725 shows as 136.72.
    QCOMPARE(columnOf(grid, QStringLiteral("折扣费")),
             QStringList({"100.00", "0.00", "0.00", "0.00", "11.72", "25.00", "136.72"}));
    // Total() wants a column number, so the column is looked up by its title in row 0.
    int fees = 0;
    for (int col = 1; col < grid->ColCount(); ++col)
        if (grid->Cells(col, 0).trimmed() == QStringLiteral("折扣费"))
            fees = col;
    // The cell texts would add up to 136.72. The expected 136.725 shows that the sum is made from
    // the exact values.
    QCOMPARE(grid->Total(fees), 100 + 23.45 * 0.5 + 25);

    // Undone, no line keeps a rate of the checkout.
    click(form.get(), QStringLiteral("spbRestore"));
    // The count can cover the whole table because no line of this test was created with a rate.
    QCOMPARE(d.db.value(QStringLiteral("SELECT COUNT(*) FROM BILL WHERE FEE_CHARGE <> 0")).toInt(), 0);
}

void TestPayBill::receiptAddsUpToTheAmountStored()
{
    Desk d;
    MixedBill bill(d);
    // The object is needed for the lines it orders, not for its ids.
    Q_UNUSED(bill);
    auto form = d.open();
    fill(form.get(), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("5.5"), QStringLiteral("0.85"),
         QStringLiteral("10"));

    const PrintedReceipt before = readReceipt(printed(d, *form));
    QCOMPARE(before.names.size(), 6);
    QVERIFY2(before.names.at(2).contains(QStringLiteral("赠送")), qPrintable(before.names.at(2)));
    QVERIFY2(before.names.at(3).contains(QStringLiteral("退菜")), qPrintable(before.names.at(3)));
    // A free line prints 0 and a refund prints a negative amount. The wine shows 50; its
    // hand-written 8.5 is not part of the line and comes in the summary.
    QCOMPARE(before.amounts, QList<double>({200, 50, 0, -50, 23.45, 50}));
    QCOMPARE(before.rate, QStringLiteral("0.85"));
    // The discountable charged lines are 200 + 23.45 + 50 = 273.45. The goods come to the same sum
    // because the wine and the refund cancel out, so the figure alone does not tell the two apart.
    QCOMPARE(before.discount, 41.02); // 15 % of 273.45, the charged discountable lines
    QVERIFY2(std::abs(before.rounding) < 1, qPrintable(QString::number(before.rounding)));
    // Adding up the printed figures, with the rounding, must give the printed total. The exact sum
    // is 245.4325, and with 10 % service 269.98 becomes 270.
    QCOMPARE(before.addedUp(), before.total);

    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("结账成功！")});
    const double stored = d.db.value(QStringLiteral("SELECT MIN(DUE_CHARGE) FROM PAY_BILL")).toDouble();
    QCOMPARE(before.total, stored);
    // The goods printed are the goods the database holds.
    QCOMPARE(std::accumulate(before.amounts.begin(), before.amounts.end(), 0.0),
             d.db.value(QStringLiteral("SELECT SUM(CASE WHEN M.PAY_TYPE = '0' THEN B.UNIT_CHARGE * B.RESOURCE_NUM "
                                       "WHEN M.PAY_TYPE = '2' THEN -B.UNIT_CHARGE * B.RESOURCE_NUM ELSE 0 END) "
                                       "FROM BILL B JOIN DO_METHOD M ON M.DO_METHOD = B.DO_METHOD"))
                 .toDouble());

    // Reprinted from what was stored, in a window opened again: the same receipt.
    auto again = d.open();
    const PrintedReceipt after = readReceipt(printed(d, *again));
    QCOMPARE(after.amounts, before.amounts);
    QCOMPARE(after.discount, before.discount);
    QCOMPARE(after.total, stored);
    QCOMPARE(after.addedUp(), stored);
    // The single message is the success of the confirm; neither the two prints nor the reopening
    // added one.
    QVERIFY(d.db.messages.shown.size() == 1);
}

// Long names, free and refunded lines and amounts in the thousands: every name whole, no column
// running into the next, and the rules as long as the amounts reach.
void TestPayBill::receiptKeepsLongNamesAndItsRulesReachTheAmounts()
{
    Desk d(false);
    const int free = d.f.method(QStringLiteral("赠送"), QStringLiteral("1"));
    const int refund = d.f.method(QStringLiteral("退菜"), QStringLiteral("2"));
    const int beef = d.f.item(QStringLiteral("秘制香辣干煸牛肉丝"), 1288.5);
    // The same long name is printed free, refunded and charged. The first two carry a prefix,
    // which makes them the widest names on the receipt.
    d.f.line(d.billA, beef, 1, free);
    d.f.line(d.billA, beef, 2, refund);
    d.f.line(d.billA, beef, 12, d.charged);
    d.f.line(d.billA, d.fish, 1, d.charged);
    auto form = d.open();
    const PdfText::Document doc = printed(d, *form);
    QVERIFY2(doc.ok(), qPrintable(doc.error));

    const PrintedReceipt receipt = readReceipt(doc);
    QCOMPARE(receipt.names, (QStringList{QStringLiteral("(赠送)秘制香辣干煸牛肉丝"), QStringLiteral("(退菜)秘制香辣干煸牛肉丝"),
                                         QStringLiteral("秘制香辣干煸牛肉丝"), QStringLiteral("清蒸鱼")}));
    // −2 × 1288.5 = −2577 and 12 × 1288.5 = 15462, the widest amount the rules have to reach.
    QCOMPARE(receipt.amounts, QList<double>({0, -2577, 15462, 100}));
    QCOMPARE(receipt.addedUp(), receipt.total);
    double amountsEnd = 0;
    // Four rows, at 52, 57, 62 and 67 mm.
    for (double top = 52; top < 72; top += 5) {
        const QList<PdfText::Word> row = doc.line(1, top);
        // Five words mean that no name was broken up and no two columns ran together.
        QCOMPARE(row.size(), 5);
        for (int column = 1; column < 4; ++column)
            QVERIFY2(row.at(column).right < row.at(column + 1).left,
                     qPrintable(doc.lineText(1, top))); // name, price and quantity each keep to their column
        amountsEnd = std::max(amountsEnd, row.last().right);
    }
    // Neither form of an ellipsis may appear, so the names were not cut short.
    QVERIFY(doc.find(QStringLiteral("...")).isEmpty() && doc.find(QStringLiteral("…")).isEmpty());
    const QList<PdfText::Word> rules = doc.find(QStringLiteral("-----"));
    QCOMPARE(rules.size(), 5);
    for (const PdfText::Word &rule : rules) {
        QCOMPARE(rule.text, QString(rule.text.size(), QLatin1Char('-')));
        // The rules must reach at least to the right edge of the widest amount and, below, begin
        // left of the item numbers.
        QVERIFY2(rule.right >= amountsEnd, qPrintable(QStringLiteral("%1 < %2").arg(rule.right).arg(amountsEnd)));
        QVERIFY(rule.left < doc.line(1, 52).first().left);
    }
}

void TestPayBill::discountLargerThanTheBillRefusedAtEntry()
{
    Desk d(false);
    d.f.line(d.billA, d.wine, 2, d.charged);
    auto form = d.open();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *whole = control<TDataTypeEdit>(form.get(), QStringLiteral("edtPecFee"));
    whole->setFocus();
    // Typed keys go in at the cursor, so the old content is selected to be replaced.
    whole->selectAll();
    QTest::keyClicks(whole, QStringLiteral("150"));
    // Return already checks the figure on leaving the field, without a click on compute. 150
    // exceeds the bill of 2 × 50, and the cursor stays for a correction.
    QTest::keyClick(whole, Qt::Key_Return);
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("全单折扣150.00大于帐单金额100.00，请重新输入！")});
    QCOMPARE(form->focusWidget(), whole);
    // Typed within the bill, it is taken and the amount follows.
    d.db.messages.clear();
    whole->selectAll();
    QTest::keyClicks(whole, QStringLiteral("30"));
    QTest::keyClick(whole, Qt::Key_Return);
    QVERIFY(d.db.messages.shown.isEmpty());
    // 100 − 30 = 70.
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("70"));
}

void TestPayBill::confirmPricesTheLinesInsideItsTransaction()
{
    Desk d(false);
    d.f.line(d.billA, d.wine, 2, d.charged);
    auto form = d.open();
    click(form.get(), QStringLiteral("spbCompute"));
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("100"));
    // Another desk orders one more bottle before the cashier confirms: it is paid for too.
    d.f.line(d.billA, d.wine, 1, d.charged);
    // The figures are left at their defaults, so the amount due is that of the goods alone.
    TCheckoutRequest request;
    request.destineId = d.destineA;
    request.payMethod = d.card;
    const TCheckoutResult result = CheckoutActions::Confirm(request);
    QVERIFY(result.done);
    QCOMPARE(result.text, QStringLiteral("结账成功！"));
    // Three bottles at 50. The lines are priced at the time of the confirm, so the 100 computed
    // before the third bottle does not count.
    QCOMPARE(result.amounts.due, 150.0);
    QCOMPARE(d.db.rows(QStringLiteral("SELECT DUE_CHARGE, PAY_METHOD FROM PAY_BILL")),
             QStringList{QStringLiteral("150:%1").arg(d.card)});
    // A second confirm with the same request is refused and does not add another payment row.
    QCOMPARE(CheckoutActions::Confirm(request).text, QStringLiteral("已经结过账！"));

    const TCheckoutResult undone = CheckoutActions::Undo(d.destineA);
    QVERIFY(undone.done);
    QCOMPARE(undone.text, QStringLiteral("还原成功！"));
    QCOMPARE(d.count(QStringLiteral("PAY_BILL")), 0);
    QCOMPARE(CheckoutActions::Undo(d.destineA).text, QStringLiteral("已经还原或未结账！"));
    // The checkout actions hand their text back to the caller and show no message themselves;
    // showing it is the form's part.
    QVERIFY(d.db.messages.shown.isEmpty());
}

void TestPayBill::undoneByAnotherDeskConfirmsAgainWithTheFigures()
{
    Desk d(false);
    d.f.line(d.billA, d.wine, 2, d.charged);
    auto form = d.open();
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("100"));
    // Another desk undoes the checkout while this window still shows it paid.
    QVERIFY(CheckoutActions::Undo(d.destineA).done);
    d.db.messages.clear();
    set(form.get(), "edtRoomCharge", QStringLiteral("10"));
    // The account is no longer what the window showed: the cashier is told first, nothing is settled.
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！")});
    QCOMPARE(d.db.value(QStringLiteral("SELECT COUNT(*) FROM PAY_BILL")).toInt(), 0);
    // The refused confirm has already computed anew from the reopened account and the typed room
    // fee: 100 + 10. This is the amount the cashier is asked to check.
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("110"));
    d.db.messages.clear();
    // The window now agrees with the database, so the same click settles the account, with the
    // room fee typed after the undo.
    click(form.get(), QStringLiteral("spbConfirm"));
    QCOMPARE(d.db.messages.texts(), QStringList{QStringLiteral("结账成功！")});
    QCOMPARE(d.db.rows(QStringLiteral("SELECT DUE_CHARGE, ROOM_CHARGE FROM PAY_BILL")), QStringList{QStringLiteral("110:10")});
    QCOMPARE(text(form.get(), "edtDueCharge"), QStringLiteral("110"));
}

// Creates the QApplication that widgets need and runs the slots. The class is declared in a source
// file, so the generated moc code has to be included after it.
QTEST_MAIN(TestPayBill)
#include "tst_paybill.moc"
