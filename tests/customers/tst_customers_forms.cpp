/*
 * Runs the customer picker dialog against a test database and checks what it lists, finds, refuses
 * and hands back. Each test creates a TestDatabase, usually fills it through addCustomers, then
 * passes Picker a lambda that acts on the open dialog and returns its result code. The lambdas
 * store what they see in captured locals, and the checks follow once the dialog has returned. The
 * expected values rest on the fixture: the customer id determines most fields, and name order
 * determines the grid row.
 */
#include "frmChooseServUnit.h"
#include "ServiceClassUnit.h"
#include "StateCodes.h"
#include "SumGrid.h"

#include "FormHelpers.h"
#include "FormTests.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

class TestCustomerForms : public QObject {
    Q_OBJECT

private slots:
    void chooseServiceListsValidCustomersByName();
    void search_data();
    void search();
    void acceptNeedsAMarkedRow();
    void clickingARowMovesTheSingleMark();
    void chosenCustomerIsTheCurrentRow();
    void aFailedListShowsTheError();
};

namespace {

// Filled by position in addCustomers, so the member order matters. State comes last with a
// default, so that only an invalid customer has to name it.
struct Customer {
    int id;
    QString name;
    QString phone1, phone2, phone3;
    QString state = StateCode::Valid;
};

// Derives the remaining columns from the id, so a value read from the wrong customer or column
// stands out. Id 4 gives 单位4, card 104, source 204, postcode 10004 and birthday 1984-05-03.
void addCustomer(const Customer &c)
{
    TService s;
    s.SERV_ID = c.id;
    s.SERV_NAME = c.name;
    // Odd ids store "0" and even ids "1"; the picker shows customer 2 as 女.
    s.SEX = c.id % 2 ? QStringLiteral("0") : QStringLiteral("1");
    s.BIRTHDAY = QDateTime(QDate(1980 + c.id, 5, 3), QTime(0, 0));
    s.WORK_UNIT = QStringLiteral("单位%1").arg(c.id);
    s.WORK_FUNCTION = QStringLiteral("职务%1").arg(c.id);
    s.FAVOURITE = QStringLiteral("喜好%1").arg(c.id);
    s.CARD_ID = c.id + 100;
    s.RECOMMEND_ID = c.id + 200;
    s.DEPICTION = QStringLiteral("备注%1").arg(c.id);
    s.POST_NBR = QStringLiteral("1000%1").arg(c.id);
    s.CAR_NBR = QStringLiteral("京A%1").arg(c.id);
    s.MANAGER_ID = 1;
    s.CREATE_DATE = s.STATE_TIME = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    s.STATE = c.state;
    s.SERV_NBR = c.phone1;
    s.SERV_NBR2 = c.phone2;
    s.SERV_NBR3 = c.phone3;
    QVERIFY(TServiceInfoObj().AddService(s));
}

// A small file: pinyin order is 安 (an) < 李 (li) < 王 (wang) < 张 (zhang).
void addCustomers()
{
    addCustomer({1, QStringLiteral("张伟"), QStringLiteral("13800000001"), {}, {}});
    addCustomer({2, QStringLiteral("李娜"), {}, QStringLiteral("62220002"), QStringLiteral("88880002")});
    addCustomer({3, QStringLiteral("王伟"), {}, {}, QStringLiteral("88880003")});
    addCustomer({4, QStringLiteral("安伟"), QStringLiteral("13800000004"), {}, {}});
    // Shares a name with customer 1 and a number with customer 3, so a lost state filter would
    // show up in both the list and the number search.
    addCustomer({5, QStringLiteral("张伟"), QStringLiteral("88880003"), {}, {}, StateCode::Invalid});
    addCustomer({6, QStringLiteral("百分之%百"), QStringLiteral("13800000006"), {}, {}});
}

// Gives null if the dialog has no grid of that name; the callers use the result unchecked.
TSumGrid *grid(QDialog &dialog) { return dialog.findChild<TSumGrid *>(QStringLiteral("SG_SERV")); }

void click(QDialog &dialog, const QString &button)
{
    FormHelpers::click(&dialog, button);
}

using FormHelpers::clickCell;

QStringList column(TSumGrid *g, const QString &title)
{
    return FormHelpers::columnOf(g, title);
}

// Runs the picker with one scripted step.
class Picker {
public:
    // The parameter is not read; it makes the caller have a database before the form member is
    // built. The runner is registered globally, so the latest Picker's runner is the one in force.
    explicit Picker(TestDatabase &) { appState().modalRunner = &runner; }
    // The global pointer is cleared before the runner member is destroyed, so it never outlives
    // its target.
    ~Picker() { appState().modalRunner = nullptr; }

    // The step must be queued before ChooseService, which opens the dialog the step acts on. The
    // step may capture the caller's locals by reference, because they are read only after this
    // call returns.
    int choose(ScriptedModalRunner::Step step)
    {
        runner.steps << std::move(step);
        return form.ChooseService();
    }

    ScriptedModalRunner runner;
    TfrmChooseServ form;
};

} // namespace

void TestCustomerForms::chooseServiceListsValidCustomersByName()
{
    TestDatabase db;
    addCustomers();
    // After login the picker borrows its query from the pool.
    TDBPool pool(db.connection());
    setDBPool(&pool);
    // Declared after the pool, so it runs first on leaving the test and the global pointer is
    // reset while the pool still exists.
    const auto unsetPool = qScopeGuard([] { setDBPool(nullptr); });
    Picker picker(db);
    QStringList names, titles, hiddenRecord;
    const int result = picker.choose([&](QDialog &dialog) {
        TSumGrid *g = grid(dialog);
        names = column(g, QStringLiteral("客户名称"));
        // Row 0 holds the titles; column 0 is left out of the comparison.
        for (int col = 1; col < g->ColCount(); ++col)
            titles << g->Cells(col, 0);
        hiddenRecord << g->HiddenRecord(1);
        return int(QDialog::Rejected);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(picker.runner.runs, 1);
    // 百 (bai) sorts between 安 and 李. 张伟 appears once because customer 5 is invalid.
    QCOMPARE(names, QStringList({"安伟", "百分之%百", "李娜", "王伟", "张伟"}));
    QCOMPARE(titles, QStringList({"档案编号", "客户名称", "联系电话1", "联系电话2", "联系电话3", "性别", "生日"}));
    // Row 1 is 安伟, id 4, hence the 4 in every value, such as card 100 + 4 = 104.
    QCOMPARE(hiddenRecord.first(), QStringLiteral("单位:单位4;职务:职务4;喜好:喜好4;所持卡:104;客源:204;"
                                                  "备注:备注4;邮编:10004;车牌号:京A4;"));
    QVERIFY(!picker.form.GetChosenService());
}

void TestCustomerForms::search_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("ids");

    // Ids are listed in text order, since the test sorts what it found before comparing.
    QTest::newRow("nothing typed: every valid customer") << "" << "" << QStringList({"1", "2", "3", "4", "6"});
    QTest::newRow("name contains") << "伟" << "" << QStringList({"1", "3", "4"});
    QTest::newRow("first number") << "" << "13800000001" << QStringList({"1"});
    QTest::newRow("second number") << "" << "62220002" << QStringList({"2"});
    QTest::newRow("third number, invalid holder left out") << "" << "88880003" << QStringList({"3"});
    // Both conditions must hold: 李 fits only customer 2, while the number belongs to customer 3,
    // so nothing is left.
    QTest::newRow("name and number together") << "李" << "88880003" << QStringList();
    QTest::newRow("name and number of one customer") << "王" << "88880003" << QStringList({"3"});
    QTest::newRow("number must match whole") << "" << "8888" << QStringList();
    // Taken as a wildcard, the sign would match all five valid customers instead of just customer
    // 6.
    QTest::newRow("percent sign is literal") << "%" << "" << QStringList({"6"});
    QTest::newRow("underscore is literal") << "_" << "" << QStringList();
}

void TestCustomerForms::search()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QStringList, ids);

    TestDatabase db;
    addCustomers();
    Picker picker(db);
    QStringList found;
    bool stillOpen = false;
    picker.choose([&](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(name);
        QLineEdit *phoneEdit = dialog.findChild<QLineEdit *>(QStringLiteral("edtPhone"));
        phoneEdit->setText(phone);
        // Enter in a search field searches, and leaves the dialog open.
        QTest::keyClick(phoneEdit, Qt::Key_Return);
        found = column(grid(dialog), QStringLiteral("档案编号"));
        stillOpen = dialog.isVisible();
        return int(QDialog::Rejected);
    });
    // The checks stay outside the step because a failing QVERIFY returns without a value, which a
    // lambda returning int does not allow.
    QVERIFY(stillOpen);
    found.sort();
    QCOMPARE(found, ids);
    // A search without matches must be silent too; three of the data rows expect an empty list.
    QVERIFY(db.messages.shown.isEmpty());
}

void TestCustomerForms::acceptNeedsAMarkedRow()
{
    TestDatabase db;
    addCustomers();
    Picker picker(db);
    QStringList afterRefusals;
    const int result = picker.choose([&](QDialog &dialog) {
        click(dialog, QStringLiteral("spbOk")); // nothing marked
        // A marked row that a new search took away is no choice either.
        clickCell(grid(dialog), 2, 1);
        // No customer has this number, so the search empties the list and the mark on row 1 goes
        // with it.
        dialog.findChild<QLineEdit *>(QStringLiteral("edtPhone"))->setText(QStringLiteral("00000000"));
        click(dialog, QStringLiteral("spbChooseServ"));
        click(dialog, QStringLiteral("spbOk"));
        afterRefusals << (dialog.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        click(dialog, QStringLiteral("spbExit"));
        return dialog.result();
    });
    QCOMPARE(afterRefusals, QStringList({"open"}));
    QCOMPARE(result, int(QDialog::Rejected));
    // One message for each refused OK: first with no mark, then after the search removed the
    // marked row.
    QCOMPARE(db.messages.texts(), QStringList({"请选择客户！", "请选择客户！"}));
    QCOMPARE(db.messages.shown.first().caption, QString());
    QVERIFY(!picker.form.GetChosenService());
}

void TestCustomerForms::clickingARowMovesTheSingleMark()
{
    TestDatabase db;
    addCustomers();
    Picker picker(db);
    QList<QList<int>> marks;
    picker.choose([&](QDialog &dialog) {
        TSumGrid *g = grid(dialog);
        // Arguments are column, then row: this marks row 1, and the next click, at column 3, row
        // 3, moves the mark there.
        clickCell(g, 2, 1);
        marks << g->SelectedRows();
        clickCell(g, 3, 3);
        marks << g->SelectedRows();
        clickCell(g, 1, 3); // the same row again clears its mark
        marks << g->SelectedRows();
        return int(QDialog::Rejected);
    });
    QCOMPARE(marks, QList<QList<int>>({{1}, {3}, {}}));
}

// The mark only lets OK through; the record returned comes from the current cell's row. Row 1 is
// marked here but row 3 is current, so customer 2 is expected.
void TestCustomerForms::chosenCustomerIsTheCurrentRow()
{
    TestDatabase db;
    addCustomers();
    Picker picker(db);
    const int result = picker.choose([&](QDialog &dialog) {
        TSumGrid *g = grid(dialog);
        clickCell(g, 2, 1);       // marks 安伟
        g->setCurrentCell(2, 3);  // moves on to 李娜 without marking her
        click(dialog, QStringLiteral("spbOk"));
        return dialog.result();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(db.messages.shown.isEmpty());

    const std::optional<TChosenService> chosen = picker.form.GetChosenService();
    QVERIFY(chosen);
    QCOMPARE(chosen->ServId, 2);
    QCOMPARE(chosen->ServName, QStringLiteral("李娜"));
    QCOMPARE(chosen->Sex, QStringLiteral("女"));
    QCOMPARE(chosen->Phone, QStringLiteral("62220002")); // no first number: the second one
    QCOMPARE(chosen->Birthday, QStringLiteral("1982-05-03"));
    QCOMPARE(chosen->WorkUnit, QStringLiteral("单位2"));
    QCOMPARE(chosen->WorkFunction, QStringLiteral("职务2"));
    QCOMPARE(chosen->Favourite, QStringLiteral("喜好2"));
    QCOMPARE(chosen->CardId, 102);
    QCOMPARE(chosen->RecommendId, 202);
    QCOMPARE(chosen->PostNbr, QStringLiteral("10002"));
    QCOMPARE(chosen->CarNbr, QStringLiteral("京A2"));

    // Only the third number: that one.
    Picker second(db);
    // This picker has registered its own runner in place of the first one's, so its step goes to
    // its own dialog.
    second.choose([&](QDialog &dialog) {
        clickCell(grid(dialog), 2, 4); // 王伟
        click(dialog, QStringLiteral("spbOk"));
        return dialog.result();
    });
    QCOMPARE(second.form.GetChosenService()->Phone, QStringLiteral("88880003"));
}

void TestCustomerForms::aFailedListShowsTheError()
{
    TestDatabase db;
    // Without the table the list query fails as soon as the picker loads.
    db.exec(QStringLiteral("DROP TABLE SERVICE"));
    Picker picker(db);
    bool empty = false;
    picker.choose([&](QDialog &dialog) {
        // Allows for a title row and at most one more, so no exact size is demanded of an empty
        // grid.
        empty = grid(dialog)->RowCount() <= 2 && grid(dialog)->ColCount() <= 2;
        click(dialog, QStringLiteral("spbOk"));
        return dialog.result();
    });
    QVERIFY(empty);
    // The first message reports the failed query and names the table; the second comes from
    // pressing OK with nothing marked.
    QCOMPARE(db.messages.shown.size(), 2);
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Error);
    QVERIFY(db.messages.shown.first().text.contains(QStringLiteral("SERVICE")));
    QCOMPARE(db.messages.shown.last().text, QStringLiteral("请选择客户！"));
}

TALVORI_FORM_TEST(TestCustomerForms)
#include "tst_customers_forms.moc"
