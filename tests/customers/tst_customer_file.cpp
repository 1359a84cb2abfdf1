// The customer file form and its photo panel.
#include "CustomerFormFixture.h"
#include "FormTests.h"

#include "CustomerFormParts.h"
#include "ServPhotoPanel.h"
#include "frmConsumeHistoryUnit.h"
#include "frmServiceUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "SumGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QScrollBar>
#include <QTest>

using namespace FormHelpers;

// Each test slot works on its own CustomerFormSession, declared before the form so that it
// outlives it. Most checks read the result twice: in the form, and in the stored rows, messages
// and audit entries of the session.
class TestCustomerFile : public QObject {
    Q_OBJECT

private slots:
    void listsEveryValidCustomerWithTheHistoryLink();
    void aLongListIsReadByWindowInNumberOrder();
    void addChecks_data();
    void addChecks();
    void addWithOnlyTheThirdPhoneLinksTheNewNumber();
    void modifyActsOnTheRowAKeyboardMoveLoaded();
    void unknownBirthdayShowsNoneAndStaysUnknown();
    void storedKeysAreKeptWhenTheListNoLongerOffersThem();
    void modifyMovesTheMirroredRecommenderLink();
    void modifyAndDeleteNeedAMarkedRow();
    void deleteRemovesTheFileAndItsPhotosOnly();
    void aFailingStepKeepsNothing_data();
    void aFailingStepKeepsNothing();
    void searchUsesTheFilledFields();
    void historyLinkOpensWithoutAMark();
    void photoPanelAddsShowsAndDeletes();
    void photoPanelNeedsAMarkedRowAndAFile();
};

namespace {

TSumGrid *list(TfrmSevice &form) { return control<TSumGrid>(&form, QStringLiteral("SG_SERV")); }
TComboKeyBox *box(TfrmSevice &form, const QString &name) { return control<TComboKeyBox>(&form, name); }
QString text(TfrmSevice &form, const QString &name) { return control<QLineEdit>(&form, name)->text(); }

// Marks a row as a double click does (the form then loads it).
void mark(TSumGrid *grid, int row)
{
    // The row is made current before the signal goes out. Emitting the signal directly needs no
    // cell position, so this also works on a form that was never shown. Marking a row that is
    // already marked takes the mark away again.
    grid->setCurrentCell(1, row);
    emit grid->OnDblClick(1, row);
}

int rowOfCustomer(TfrmSevice &form, int servId)
{
    // Gives the grid row, counted from 1 below the heading, or 0 when the customer is not listed.
    return rowOf(list(form), QStringLiteral("档案编号"), QString::number(servId));
}

// Three customers (the file lists them in the database's order).
void addThree(CustomerFormSession &s)
{
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("13800000001"));
    // Sex key "1" is 女 in the form's box. The first customer is left with the fixture's default,
    // which the search test finds as 男.
    s.customer(2, QStringLiteral("李娜"), QStringLiteral("13800000002"), QStringLiteral("1"));
    s.customer(3, QStringLiteral("王芳"), QStringLiteral("13800000003"), QStringLiteral("1"));
}

} // namespace

void TestCustomerFile::listsEveryValidCustomerWithTheHistoryLink()
{
    CustomerFormSession s;
    addThree(s);
    // A copy of a listed customer that differs only in its number and state, so nothing but the
    // state G0X can keep it out of the list.
    TService gone = s.stored(3);
    gone.SERV_ID = 4;
    gone.STATE = QStringLiteral("G0X");
    TServiceInfoObj().AddService(gone);
    TfrmSevice form;
    TSumGrid *grid = list(form);
    // RowCount includes the heading row, so three customers make it 4.
    QCOMPARE(grid->RowCount() - 1, 3);
    QCOMPARE(grid->Cells(TfrmSevice::HistoryLinkColumn, 0).trimmed(), QStringLiteral("查看消费情况"));
    QCOMPARE(grid->Cells(TfrmSevice::HistoryLinkColumn, 1), QStringLiteral("消费情况"));
    QVERIFY(grid->LinkColumns().contains(TfrmSevice::HistoryLinkColumn));
    // Nothing chosen at the start, the age of the initial date shown.
    for (const QString &name : {QStringLiteral("cmbSex"), QStringLiteral("cmbCard"), QStringLiteral("cmbRecommend")})
        QVERIFY2(box(form, name)->SelectedKey().isEmpty(), qPrintable(name));
    QCOMPARE(control<QDateEdit>(&form, QStringLiteral("tBirthday"))->date(), QDate(1980, 1, 1));
    // The age is counted from the session clock's year: 2026 - 1980 = 46.
    QCOMPARE(text(form, QStringLiteral("edtOld")), QStringLiteral("46"));
    QVERIFY(s.db.messages.shown.isEmpty());
}

void TestCustomerFile::aLongListIsReadByWindowInNumberOrder()
{
    CustomerFormSession s;
    // Filed out of their numbers' order, as imports and deletions leave them.
    constexpr int Customers = 450;
    QList<TService> files;
    for (int i = 0; i < Customers; ++i) {
        TService c;
        // 173 and 450 have no common factor, so the numbers 1 to 450 each come up exactly once,
        // but scattered: i = 0, 1, 2, 3 gives 1, 174, 347, 70.
        c.SERV_ID = (i * 173) % Customers + 1;
        c.SERV_NAME = QStringLiteral("客户%1").arg(c.SERV_ID);
        c.SEX = QStringLiteral("0");
        c.MANAGER_ID = 1;
        c.CREATE_DATE = c.STATE_TIME = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        c.STATE = QStringLiteral("G0A");
        // Eight digits padded with zeros after 139, so customer 450 has 13900000450, the number
        // expected in the phone field at the end.
        c.SERV_NBR = QStringLiteral("139%1").arg(c.SERV_ID, 8, 10, QLatin1Char('0'));
        files.append(c);
    }
    QVERIFY(TServiceInfoObj().AddServices(files));
    TfrmSevice form;
    // A fixed size, far too low for 450 rows, so that the list has to scroll and the first screen
    // needs only a small part of the rows.
    form.resize(1200, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSumGrid *grid = list(form);
    QVERIFY(grid->isWindowed());
    QCOMPARE(grid->RowCount() - 1, Customers);
    // The full row count is known although just one window of rows has been read.
    QCOMPARE(grid->WindowsHeld(), 1); // the first screen
    // Rows 200 and 450 lie far below the first screen, so reading them makes the grid fetch
    // further rows by itself. In number order row n holds customer n, which makes a wrongly placed
    // window visible at once.
    for (int row : {1, 2, 200, Customers})
        QCOMPARE(grid->GetCellByTitle(row, QStringLiteral("档案编号")), QString::number(row));

    // Down to the end with the scroll bar, and the last row marked with a double click there.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Lets the event loop run once after the scrolling, before positions are taken from the
    // viewport.
    QTest::qWait(1);
    // Three pixels above the lower edge, which is inside the last row when the list is scrolled
    // right down. The next check confirms that before any click is sent there.
    const int bottom = grid->viewport()->height() - 3;
    const QModelIndex last = grid->indexAt(QPoint(grid->columnViewportPosition(1) + 4, bottom));
    QCOMPARE(last.row() + 1, Customers);
    const QPoint lastCell(grid->columnViewportPosition(1) + 4, bottom);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, lastCell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, lastCell);
    // The double click's second press ends as the person lets go of the button.
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, lastCell);
    // The button state belongs to the whole application. A button still held here would carry over
    // into the tests that follow.
    QCOMPARE(QApplication::mouseButtons(), Qt::NoButton);
    QVERIFY(grid->IsRowSelected(Customers));
    // The row was marked while a late window was on screen, so the form must load the customer by
    // the real row number and not by the position within the window.
    QCOMPARE(form.LoadedServId(), Customers);
    QCOMPARE(text(form, QStringLiteral("edtName")), QStringLiteral("客户%1").arg(Customers));
    QCOMPARE(text(form, QStringLiteral("edtPhone")), QStringLiteral("13900000450"));
    QVERIFY(s.db.messages.shown.isEmpty());
}

void TestCustomerFile::addChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("message");
    // Each refused row leaves out a single field, so the message shows which check stopped the
    // add.
    QTest::newRow("no name") << "" << "男" << "139" << "请输入姓名！";
    QTest::newRow("no sex") << "赵六" << "" << "139" << "请选择姓别！";
    QTest::newRow("no phone") << "赵六" << "女" << "" << "请输入联系电话！";
    // The name is checked for being empty without trimming, so two blanks count as a name.
    QTest::newRow("a name of blanks passes") << "  " << "男" << "139" << "添加成功！";
}

void TestCustomerFile::addChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QString, phone);
    QFETCH(QString, message);
    CustomerFormSession s;
    TfrmSevice form;
    type(&form, QStringLiteral("edtName"), name);
    // Without a sex in the data row the box is left alone, with nothing chosen, as it is when the
    // form opens.
    if (!sex.isEmpty())
        choose(box(form, QStringLiteral("cmbSex")), sex);
    // The number goes into the second phone field only. The last data row succeeds with it, so the
    // first field is not required.
    type(&form, QStringLiteral("edtPhone2"), phone);
    click(&form, QStringLiteral("spbAdd"));
    QCOMPARE(s.db.messages.texts(), QStringList({message}));
    QCOMPARE(s.db.messages.shown.first().caption, QString());
    // The success message and the stored row go together: a refusal must leave the table empty.
    QCOMPARE(s.count(QStringLiteral("SERVICE")), message == QStringLiteral("添加成功！") ? 1 : 0);
}

void TestCustomerFile::addWithOnlyTheThirdPhoneLinksTheNewNumber()
{
    CustomerFormSession s;
    const int staff = s.fixture.staff(QStringLiteral("li"), QStringLiteral("小李"));
    // Someone else already has the number, and a deleted customer held the highest number.
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("66668888"));
    s.customer(5, QStringLiteral("旧客"), QStringLiteral("1"));
    QVERIFY(TServiceInfoObj().DeleteService(5));
    // Stored after the deletion, so number 5 is gone from SERVICE but still in use by a photo.
    // With customer 1 the only file left, a new customer given number 5 would take over that
    // picture.
    s.photo(5, "old photo", QStringLiteral("jpg"));
    // A time with odd minutes and seconds, so that the comparison with CREATE_DATE shows the full
    // time is stored.
    s.db.clock.set(QDateTime(QDate(2026, 6, 15), QTime(19, 30, 5)));

    TfrmSevice form;
    type(&form, QStringLiteral("edtName"), QStringLiteral("赵六"));
    choose(box(form, QStringLiteral("cmbSex")), QStringLiteral("女"));
    // The same number as customer 1 has. Looking the new customer up by phone after the insert
    // could find the wrong one, and the link would then name customer 1.
    type(&form, QStringLiteral("edtPhone3"), QStringLiteral("66668888"));
    choose(box(form, QStringLiteral("cmbRecommend")), QStringLiteral("小李"));
    type(&form, QStringLiteral("edtPecTwoDay"), QStringLiteral("6月1日"));
    click(&form, QStringLiteral("spbAdd"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("添加成功！")}));

    // A new number above every number in use, never the deleted one's.
    const TService added = s.stored(6);
    QCOMPARE(added.SERV_NAME, QStringLiteral("赵六"));
    QCOMPARE(added.SEX, QStringLiteral("1"));
    // The number stays in the field it was typed into; an empty first phone is not filled from the
    // third.
    QVERIFY(added.SERV_NBR.isEmpty());
    QCOMPARE(added.SERV_NBR3, QStringLiteral("66668888"));
    QCOMPARE(added.PEC_TWO_DAY, QStringLiteral("6月1日"));
    QCOMPARE(added.RECOMMEND_ID, staff);
    QCOMPARE(added.RECOMMEND_NAME, QStringLiteral("小李"));
    // The birthday picker was not touched, so its initial date is stored as it stands.
    QCOMPARE(added.BIRTHDAY, QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    QCOMPARE(added.CREATE_DATE, s.db.clock.now());
    QCOMPARE(added.MANAGER_ID, 1);
    QCOMPARE(added.STATE, QStringLiteral("G0A"));
    // The link names the new customer, not the other holder of the number.
    QCOMPARE(s.value(QStringLiteral("SELECT SERV_ID || '/' || RECOMMEND_ID || '/' || STATE FROM SERV_RECOMMEND")).toString(),
             QStringLiteral("6/%1/G0A").arg(staff));
    QCOMPARE(s.count(QStringLiteral("SERV_RECOMMEND")), 1);
    // One entry for the whole add: writing the recommender link leaves no entry of its own.
    QCOMPARE(s.audit(), QStringList({QStringLiteral("新增|SERVICE.SERV_ID=6|客户：赵六")}));
    // The fields keep what was typed; the list shows the new customer.
    QCOMPARE(text(form, QStringLiteral("edtName")), QStringLiteral("赵六"));
    QVERIFY(rowOfCustomer(form, 6) > 0);
}

void TestCustomerFile::modifyActsOnTheRowAKeyboardMoveLoaded()
{
    CustomerFormSession s;
    addThree(s);
    TfrmSevice form;
    form.show();
    TSumGrid *grid = list(form);
    // The numbers are read from the grid, so the test holds for either order of the list.
    const int firstId = grid->GetCellByTitle(1, QStringLiteral("档案编号")).toInt();
    const int secondId = grid->GetCellByTitle(2, QStringLiteral("档案编号")).toInt();
    // Read before anything is changed, as the reference for the fields loaded by the key press.
    const TService second = s.stored(secondId);
    mark(grid, 1);
    QCOMPARE(form.LoadedServId(), firstId);
    QCOMPARE(text(form, QStringLiteral("edtName")), s.stored(firstId).SERV_NAME);

    grid->setFocus();
    // Once a row is marked, moving with the keyboard loads the next row as well. The fields and
    // LoadedServId must change together, or the modify below would write one customer's data into
    // another's file.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(form.LoadedServId(), secondId);
    QCOMPARE(text(form, QStringLiteral("edtName")), second.SERV_NAME);
    QCOMPARE(text(form, QStringLiteral("edtPhone")), second.SERV_NBR);
    QCOMPARE(box(form, QStringLiteral("cmbSex"))->SelectedKey(), second.SEX);
    QCOMPARE(control<QDateEdit>(&form, QStringLiteral("tBirthday"))->date(), second.BIRTHDAY.date());
    QCOMPARE(text(form, QStringLiteral("edtOld")), QString::number(2026 - second.BIRTHDAY.date().year()));
    QCOMPARE(text(form, QStringLiteral("edtPecOneDay")), second.PEC_ONE_DAY);

    type(&form, QStringLiteral("edtName"), QStringLiteral("新名字"));
    type(&form, QStringLiteral("edtFavourite"), QStringLiteral("清淡"));
    // The double click was on the first customer but the second is loaded now, so the change has
    // to go to the second. The first one's name is checked further down.
    click(&form, QStringLiteral("spbFix"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("修改成功！")}));
    const TService changed = s.stored(secondId);
    QCOMPARE(changed.SERV_NAME, QStringLiteral("新名字"));
    QCOMPARE(changed.FAVOURITE, QStringLiteral("清淡"));
    // A modify keeps the date of creation and moves only STATE_TIME to the present.
    QCOMPARE(changed.CREATE_DATE, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    QCOMPARE(changed.STATE_TIME, s.db.clock.now());
    QVERIFY(s.stored(firstId).SERV_NAME != QStringLiteral("新名字"));
    QCOMPARE(s.audit(), QStringList({QStringLiteral("修改|SERVICE.SERV_ID=%1|客户：新名字").arg(secondId)}));
    QVERIFY(columnOf(list(form), QStringLiteral("客户名称")).contains(QStringLiteral("新名字")));
}

void TestCustomerFile::unknownBirthdayShowsNoneAndStaysUnknown()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    TService noBirthday = s.stored(1);
    // An invalid QDateTime stands for no birthday and ends up as NULL in the table.
    noBirthday.BIRTHDAY = QDateTime();
    s.update(noBirthday);
    TfrmSevice form;
    mark(list(form), 1);
    QDateEdit *birthday = control<QDateEdit>(&form, QStringLiteral("tBirthday"));
    QCOMPARE(birthday->text().trimmed(), QString());
    QCOMPARE(text(form, QStringLiteral("edtOld")), QString());

    // Another field is changed on purpose: saving must not write whatever date the picker holds
    // internally while it shows none.
    type(&form, QStringLiteral("edtWorkUnit"), QStringLiteral("新单位"));
    click(&form, QStringLiteral("spbFix"));
    QCOMPARE(s.stored(1).WORK_UNIT, QStringLiteral("新单位"));
    // Asked of the database directly, because NULL has to be told apart from a stored default
    // date.
    QVERIFY(s.value(QStringLiteral("SELECT BIRTHDAY FROM SERVICE WHERE SERV_ID = 1")).isNull());

    // A date the user sets is stored: from the keyboard, starting at a stand-in twenty years back.
    mark(list(form), 1);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    birthday->setFocus(Qt::TabFocusReason);
    // Taking the focus turns the blank picker into one with a date: the clock's 15 June 2026 less
    // twenty years.
    QCOMPARE(birthday->date(), QDate(2006, 6, 15));
    // Tab focus has selected the year section, so Down takes one year off: 2006 becomes 2005, and
    // the age 2026 - 2005 = 21.
    QTest::keyClick(birthday, Qt::Key_Down);
    QCOMPARE(text(form, QStringLiteral("edtOld")), QStringLiteral("21"));
    click(&form, QStringLiteral("spbFix"));
    QCOMPARE(s.stored(1).BIRTHDAY, QDateTime(QDate(2005, 6, 15), QTime(0, 0)));
}

void TestCustomerFile::storedKeysAreKeptWhenTheListNoLongerOffersThem()
{
    CustomerFormSession s;
    const int gold = s.fixture.card(QStringLiteral("金卡"));
    const int oldCard = s.fixture.card(QStringLiteral("旧卡"), QStringLiteral("G0X"));
    const int firstWang = s.fixture.staff(QStringLiteral("w1"), QStringLiteral("小王"));
    // The same name on purpose: only the key can tell the two staff members apart.
    const int secondWang = s.fixture.staff(QStringLiteral("w2"), QStringLiteral("小王"));
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    TService file = s.stored(1);
    file.CARD_ID = oldCard;
    file.RECOMMEND_ID = 77; // a staff member who has left
    file.RECOMMEND_NAME = QStringLiteral("老张");
    s.update(file);

    TfrmSevice form;
    // The withdrawn card is missing from the box at first. Loading the customer adds an entry for
    // it, and likewise for the staff member who has left, so that the stored keys have something
    // to be selected.
    QVERIFY(box(form, QStringLiteral("cmbCard"))->findText(QStringLiteral("旧卡")) < 0);
    mark(list(form), 1);
    QCOMPARE(box(form, QStringLiteral("cmbCard"))->currentText(), QStringLiteral("旧卡"));
    QCOMPARE(box(form, QStringLiteral("cmbRecommend"))->currentText(), QStringLiteral("老张"));
    // Saved with no change at all. Without the added entries both boxes would have no key, and the
    // save would wipe the stored card and recommender.
    click(&form, QStringLiteral("spbFix"));
    QCOMPARE(s.stored(1).CARD_ID, oldCard);
    QCOMPARE(s.stored(1).RECOMMEND_ID, 77);
    QCOMPARE(s.stored(1).RECOMMEND_NAME, QStringLiteral("老张"));

    // Two staff members of one name: the chosen entry's key is stored.
    TComboKeyBox *recommend = box(form, QStringLiteral("cmbRecommend"));
    mark(list(form), 1);
    // Chosen by key, since a search by text could not say which 小王 is meant.
    recommend->SelectKey(QString::number(secondWang));
    box(form, QStringLiteral("cmbCard"))->SelectKey(QString::number(gold));
    click(&form, QStringLiteral("spbFix"));
    QCOMPARE(s.stored(1).RECOMMEND_ID, secondWang);
    QCOMPARE(s.stored(1).CARD_ID, gold);
    // Guards the test itself: with equal keys the check of RECOMMEND_ID would prove nothing.
    QVERIFY(secondWang != firstWang);

    // The empty entry clears a choice; the kept entries went with the next load.
    mark(list(form), 1);
    QVERIFY(recommend->findText(QStringLiteral("老张")) < 0);
    QCOMPARE(recommend->SelectedKey(), QString::number(secondWang));
    recommend->setCurrentIndex(0);
    box(form, QStringLiteral("cmbCard"))->setCurrentIndex(0);
    click(&form, QStringLiteral("spbFix"));
    // No recommender and no card are stored as 0, and the recommender's name is emptied along with
    // the key.
    QCOMPARE(s.stored(1).RECOMMEND_ID, 0);
    QVERIFY(s.stored(1).RECOMMEND_NAME.isEmpty());
    QCOMPARE(s.stored(1).CARD_ID, 0);
}

void TestCustomerFile::modifyMovesTheMirroredRecommenderLink()
{
    CustomerFormSession s;
    const int li = s.fixture.staff(QStringLiteral("li"), QStringLiteral("小李"));
    const int wang = s.fixture.staff(QStringLiteral("wang"), QStringLiteral("小王"));
    // Built after the staff members are stored, so that the recommender box can offer them.
    TfrmSevice form;
    type(&form, QStringLiteral("edtName"), QStringLiteral("赵六"));
    choose(box(form, QStringLiteral("cmbSex")), QStringLiteral("男"));
    type(&form, QStringLiteral("edtPhone"), QStringLiteral("139"));
    choose(box(form, QStringLiteral("cmbRecommend")), QStringLiteral("小李"));
    click(&form, QStringLiteral("spbAdd"));
    // A staff member took the customer on in "我的客户" as well.
    TPRecommend own;
    // The add above was the first in an empty database, so the customer has number 1.
    own.SERV_ID = 1;
    own.RECOMMEND_ID = wang;
    own.CREATE_DATE = s.db.clock.now();
    own.STATE = QStringLiteral("G0A");
    QVERIFY(TRecommendInfoObj().AddRecommend(own));

    const auto linksOf = [&] {
        // In order of ROW_ID the link written by the form comes first and the one added by hand
        // second.
        QSqlQuery q = s.db.exec(QStringLiteral("SELECT RECOMMEND_ID FROM SERV_RECOMMEND WHERE SERV_ID = 1 ORDER BY ROW_ID"));
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };
    mark(list(form), 1);
    choose(box(form, QStringLiteral("cmbRecommend")), QStringLiteral("小王"));
    click(&form, QStringLiteral("spbFix"));
    // The links were 小李 from the form and 小王 from the staff member's own list. Changing the
    // recommender turns the first into 小王 and leaves the second, so the same key stands there
    // twice.
    QCOMPARE(linksOf(), QList<int>({wang, wang}));
    mark(list(form), 1);
    box(form, QStringLiteral("cmbRecommend"))->setCurrentIndex(0);
    click(&form, QStringLiteral("spbFix"));
    // Clearing the recommender takes away one link only. Deleting by customer and recommender
    // would remove both, as they now name the same person.
    QCOMPARE(linksOf(), QList<int>({wang}));
    QVERIFY(li != wang);
}

void TestCustomerFile::modifyAndDeleteNeedAMarkedRow()
{
    CustomerFormSession s;
    addThree(s);
    TfrmSevice form;
    // A single click makes the row current but does not mark it, and both buttons ask for a mark.
    clickRow(list(form), 2);
    QVERIFY(text(form, QStringLiteral("edtName")).isEmpty()); // nothing marked: nothing loaded
    click(&form, QStringLiteral("spbFix"));
    click(&form, QStringLiteral("spbDel"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("请选择要修改的客户！"), QStringLiteral("请选择要删除的客户！")}));
    // Without a sex the modify fails, with the failure text only.
    s.db.messages.clear();
    mark(list(form), 2);
    // Index 0 is the empty entry, so the loaded sex is cleared while the row stays marked.
    box(form, QStringLiteral("cmbSex"))->setCurrentIndex(0);
    type(&form, QStringLiteral("edtName"), QStringLiteral("改名"));
    click(&form, QStringLiteral("spbFix"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("修改失败！")}));
    QCOMPARE(s.count(QStringLiteral("SERVICE")), 3);
    // The failed modify must not have written the name that was typed along with it.
    QVERIFY(s.value(QStringLiteral("SELECT COUNT(*) FROM SERVICE WHERE SERV_NAME = '改名'")).toInt() == 0);
}

void TestCustomerFile::deleteRemovesTheFileAndItsPhotosOnly()
{
    CustomerFormSession s;
    addThree(s);
    s.photo(3, pictureBytes("JPG"), QStringLiteral("jpg"));
    s.photo(3, pictureBytes("BMP"), QStringLiteral("bmp"));
    // A photo of another customer, whose ROW_ID must be the only one left after the delete.
    const int kept = s.photo(1, pictureBytes("JPG"), QStringLiteral("jpg"));
    TPComment comment;
    comment.SERV_ID = 3;
    comment.CREATE_DATE = s.db.clock.now();
    comment.DEPICTION = QStringLiteral("好");
    QVERIFY(TPCommentInfoObj().AddComment(comment));
    TPRecommend link;
    link.SERV_ID = 3;
    link.RECOMMEND_ID = 9;
    link.CREATE_DATE = s.db.clock.now();
    link.STATE = QStringLiteral("G0A");
    // Comment, recommender link and paid visit are the records that a delete leaves in place; each
    // is counted again afterwards.
    QVERIFY(TRecommendInfoObj().AddRecommend(link));
    const int room = s.fixture.room(QStringLiteral("A1"), s.fixture.roomType(QStringLiteral("包间")));
    s.paidVisit(room, 3, QStringLiteral("王芳"), QStringLiteral("2026-05-01"), 300);

    TfrmSevice form;
    mark(list(form), rowOfCustomer(form, 3));
    // Marking the row has loaded the customer's photos into the panel as well.
    QCOMPARE(form.PhotoPanel()->PhotoQuery()->count(), 2);
    click(&form, QStringLiteral("spbDel"));
    QVERIFY(s.db.messages.shown.isEmpty()); // no question, no success box
    QCOMPARE(s.count(QStringLiteral("SERVICE")), 2);
    QCOMPARE(rowOfCustomer(form, 3), 0);
    QCOMPARE(s.db.column(QStringLiteral("SELECT ROW_ID FROM SERV_PHOTO")), QStringList{QString::number(kept)});
    QCOMPARE(s.count(QStringLiteral("SERV_COMMENT")), 1);
    QCOMPARE(s.count(QStringLiteral("SERV_RECOMMEND")), 1);
    QCOMPARE(s.count(QStringLiteral("DESTINE")), 1);
    QCOMPARE(s.count(QStringLiteral("PAY_BILL")), 1);
    // After the delete the panel holds no query at all, so code that uses PhotoQuery has to expect
    // null.
    QVERIFY(!form.PhotoPanel()->PhotoQuery());
    QCOMPARE(form.LoadedServId(), 0);
    // A single entry for the customer; the removal of his two photos is not recorded separately.
    QCOMPARE(s.audit(), QStringList({QStringLiteral("删除|SERVICE.SERV_ID=3|客户：王芳")}));
}

void TestCustomerFile::aFailingStepKeepsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("message");
    // The table and event name the statement that is made to fail. Everything the same button
    // press wrote before it must be undone.
    QTest::newRow("add: the link fails") << "spbAdd" << "SERV_RECOMMEND" << "INSERT" << "添加失败！";
    QTest::newRow("modify: the link fails") << "spbFix" << "SERV_RECOMMEND" << "INSERT" << "修改失败！";
    QTest::newRow("delete: the file fails") << "spbDel" << "SERVICE" << "DELETE" << "删除失败！";
}

void TestCustomerFile::aFailingStepKeepsNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, message);
    CustomerFormSession s;
    s.fixture.staff(QStringLiteral("li"), QStringLiteral("小李"));
    addThree(s);
    // Gives the delete row a photo to lose: if SERVICE refuses the delete, the photo must still be
    // there.
    s.photo(1, "photo", QStringLiteral("jpg"));
    // Puts the customers, the number of photos and links, and the audit entries into one text to
    // compare. The audit is part of it because a change that was undone must not leave an entry
    // behind.
    const auto snapshot = [&] {
        return s.db.rows(QStringLiteral("SELECT SERV_ID, SERV_NAME, RECOMMEND_ID FROM SERVICE ORDER BY SERV_ID"), QString()).join(QLatin1Char(','))
            + QLatin1Char('|') + s.value(QStringLiteral("SELECT COUNT(*) FROM SERV_PHOTO")).toString()
            + QLatin1Char('|') + s.value(QStringLiteral("SELECT COUNT(*) FROM SERV_RECOMMEND")).toString()
            + QLatin1Char('|') + s.audit().join(QLatin1Char(','));
    };
    const QString before = snapshot();

    TfrmSevice form;
    // Loading a customer also fills the sex and phone, so the add button passes its checks with
    // the same fields.
    mark(list(form), rowOfCustomer(form, 1));
    type(&form, QStringLiteral("edtName"), QStringLiteral("新名字"));
    // The newly chosen recommender is what makes add and modify write a link, the step that fails
    // in their rows.
    choose(box(form, QStringLiteral("cmbRecommend")), QStringLiteral("小李"));
    // Set only now, so that the failure can hit nothing but the statements behind the button.
    s.failOn(table, event);
    click(&form, button);
    // Two boxes in a fixed order: first the one for the failed statement, then the form's own
    // text.
    QCOMPARE(s.db.messages.shown.size(), 2);
    QCOMPARE(s.db.messages.shown.first().icon, MessageIcon::Error); // the statement's own box
    QCOMPARE(s.db.messages.shown.last().text, message);
    QCOMPARE(snapshot(), before);
}

void TestCustomerFile::searchUsesTheFilledFields()
{
    CustomerFormSession s;
    addThree(s);
    s.customer(4, QStringLiteral("张三丰"), QStringLiteral("13800000004"), QStringLiteral("1"));
    TfrmSevice form;
    // The blanks around the text are ignored and part of a name is enough, so both 张伟 and 张三丰 are
    // found.
    type(&form, QStringLiteral("edtName"), QStringLiteral(" 张 "));
    click(&form, QStringLiteral("spbFind"));
    // The search result is expected with the higher number first.
    QCOMPARE(columnOf(list(form), QStringLiteral("档案编号")), QStringList({"4", "1"}));
    choose(box(form, QStringLiteral("cmbSex")), QStringLiteral("男"));
    click(&form, QStringLiteral("spbFind"));
    // Filled fields are combined: both names contain 张, but customer 4 was stored with sex key
    // "1".
    QCOMPARE(columnOf(list(form), QStringLiteral("档案编号")), QStringList({"1"}));
    // The search list has the history link too.
    QVERIFY(list(form)->LinkColumns().contains(TfrmSevice::HistoryLinkColumn));
    // The earlier fields are emptied, since a leftover name or sex would go on narrowing the
    // search.
    type(&form, QStringLiteral("edtName"), QString());
    box(form, QStringLiteral("cmbSex"))->setCurrentIndex(0);
    type(&form, QStringLiteral("edtPecOneDay"), QStringLiteral("生日3"));
    click(&form, QStringLiteral("spbFind"));
    QCOMPARE(columnOf(list(form), QStringLiteral("档案编号")), QStringList({"3"}));
    QVERIFY(s.db.messages.shown.isEmpty());
}

void TestCustomerFile::historyLinkOpensWithoutAMark()
{
    CustomerFormSession s;
    addThree(s);
    const int room = s.fixture.room(QStringLiteral("A1"), s.fixture.roomType(QStringLiteral("包间")));
    s.paidVisit(room, 3, QStringLiteral("王芳"), QStringLiteral("2024-02-01"), 300);
    // Two visits years apart for customer 3 and one for customer 1: a count of 2 shows that
    // neither a date limit nor a mix-up of customers is at work.
    s.paidVisit(room, 3, QStringLiteral("王芳"), QStringLiteral("2026-05-01"), 500);
    s.paidVisit(room, 1, QStringLiteral("张伟"), QStringLiteral("2026-05-02"), 800);
    TfrmSevice form;
    QStringList visits;
    QString title;
    // Set before the click because the dialog runs inside it; the handler reads the list while the
    // dialog is open and then rejects it.
    s.onNextDialog([&](QDialog &dialog) {
        title = dialog.objectName();
        visits = columnOf(dialog.findChild<TSumGrid *>(QStringLiteral("SG_ConsHis")), QStringLiteral("消费金额"));
        return int(QDialog::Rejected);
    });
    clickRow(list(form), rowOfCustomer(form, 3), TfrmSevice::HistoryLinkColumn);
    QCOMPARE(s.runner.runs, 1);
    QCOMPARE(title, QStringLiteral("frmConsumeHistory"));
    QCOMPARE(visits.size(), 2); // every paid visit of the customer, whatever its date
    // The link works on the clicked row alone: no customer is loaded into the fields by it.
    QVERIFY(text(form, QStringLiteral("edtName")).isEmpty());
    // Another column opens nothing.
    clickRow(list(form), rowOfCustomer(form, 3), 2);
    QCOMPARE(s.runner.runs, 1);
}

void TestCustomerFile::photoPanelAddsShowsAndDeletes()
{
    CustomerFormSession s;
    addThree(s);
    // The pictures have different sizes, 60x80 and later 33x22, so the size shown tells which
    // photo is on view.
    s.photo(2, pictureBytes("JPG", QSize(60, 80)), QStringLiteral("jpg"));
    TfrmSevice form;
    form.show();
    TServPhotoPanel *panel = form.PhotoPanel();
    QVERIFY(!panel->isExpanded());
    QCOMPARE(panel->height(), TServPhotoPanel::ButtonRowHeight);

    mark(list(form), rowOfCustomer(form, 2));
    TPhotoView *view = panel->PhotoView();
    QCOMPARE(view->pictureSize(), QSize(60, 80));

    // The capital suffix is deliberate: the type is stored as it is written in the file name, JPG
    // and not jpg.
    const QString file = s.db.path() + QStringLiteral("/new.JPG");
    {
        // The inner block closes the file, which puts its bytes on disk before the panel reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pictureBytes("JPG", QSize(33, 22)));
    }
    s.files.answers << file;
    click(&form, QStringLiteral("spbAddPic"));
    QVERIFY(panel->isExpanded());
    QVERIFY(list(form)->isHidden());
    QCOMPARE(view->pictureSize(), QSize(33, 22)); // the preview
    QCOMPARE(s.files.opened.first().filter, TServImageObj::PhotoFileDialog().filter);
    // The chosen file is only previewed so far; nothing is stored until it is confirmed.
    QCOMPARE(s.count(QStringLiteral("SERV_PHOTO")), 1);

    click(&form, QStringLiteral("spbOkImage"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("加载相片成功!")}));
    QCOMPARE(s.value(QStringLiteral("SELECT TYPE FROM SERV_PHOTO WHERE SERV_ID = 2 ORDER BY ROW_ID DESC")).toString(),
             QStringLiteral("JPG"));
    // Confirming reloads the photos, so the new one is part of the query and can be reached with
    // the next button.
    QCOMPARE(panel->PhotoQuery()->count(), 2);
    QCOMPARE(view->pictureSize(), QSize(60, 80)); // reloaded: the first photo
    click(&form, QStringLiteral("spbNextPic"));
    QCOMPARE(view->pictureSize(), QSize(33, 22));
    click(&form, QStringLiteral("spbNextPic"));
    QCOMPARE(view->pictureSize(), QSize(33, 22)); // stays on the last
    // A second "确定" does not store the file again.
    click(&form, QStringLiteral("spbOkImage"));
    // Confirming uses up the chosen file, so another press has nothing to store.
    QCOMPARE(s.count(QStringLiteral("SERV_PHOTO")), 2);

    // Deleting asks first; No keeps it.
    s.db.messages.clear();
    // One answer is queued, for the first press only. The second press finds none waiting and the
    // delete goes ahead.
    s.db.messages.answers << MessageButton::No;
    click(&form, QStringLiteral("spbDelPic"));
    QCOMPARE(s.count(QStringLiteral("SERV_PHOTO")), 2);
    click(&form, QStringLiteral("spbDelPic"));
    QCOMPARE(s.db.messages.shown.last().text, QStringLiteral("确定删除相片吗?"));
    QCOMPARE(s.db.messages.shown.last().caption, QStringLiteral("警告"));
    QCOMPARE(s.count(QStringLiteral("SERV_PHOTO")), 1);
    // The photo on view was the new one, so that is the one deleted and the 60x80 picture remains.
    QCOMPARE(view->pictureSize(), QSize(60, 80));
    // One entry for the add and one for the delete; the refused delete wrote none.
    QCOMPARE(s.audit().size(), 2);
    QCOMPARE(s.audit().first(), QStringLiteral("新增|SERV_PHOTO.SERV_ID=2|客户相片：JPG"));
    QVERIFY(s.audit().last().startsWith(QStringLiteral("删除|SERV_PHOTO.ROW_ID=")));

    click(&form, QStringLiteral("spbMin"));
    QVERIFY(!panel->isExpanded());
    QVERIFY(!list(form)->isHidden());
}

void TestCustomerFile::photoPanelNeedsAMarkedRowAndAFile()
{
    CustomerFormSession s;
    addThree(s);
    TfrmSevice form;
    mark(list(form), 1);
    TPhotoView *view = form.PhotoPanel()->PhotoView();
    QCOMPARE(view->shownText(), TPhotoView::NoPhotoText);
    click(&form, QStringLiteral("spbOkImage")); // no file chosen
    s.files.answers << QString();               // the dialog cancelled
    click(&form, QStringLiteral("spbAddPic"));
    click(&form, QStringLiteral("spbOkImage"));
    const QString file = s.db.path() + QStringLiteral("/p.png");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pictureBytes("PNG"));
    }
    s.files.answers << file;
    click(&form, QStringLiteral("spbAddPic"));
    click(&form, QStringLiteral("spbCancelImage"));
    // Cancelling drops the preview as well as the chosen file, so the view is empty again.
    QVERIFY(!view->hasPicture());
    click(&form, QStringLiteral("spbOkImage")); // the file was forgotten
    s.files.answers << file;
    click(&form, QStringLiteral("spbAddPic"));
    // Customer 1 is already marked, so this second double click unmarks the row. A file is chosen
    // this time, and only the missing mark can stop it from being stored.
    mark(list(form), 1); // the mark taken away
    click(&form, QStringLiteral("spbOkImage"));
    QCOMPARE(s.count(QStringLiteral("SERV_PHOTO")), 0);
    // None of the refusals above shows a box; the panel simply does nothing.
    QVERIFY(s.db.messages.shown.isEmpty());
    // A file that cannot be read: its message only.
    mark(list(form), 1);
    s.files.answers << s.db.path() + QStringLiteral("/missing.jpg");
    click(&form, QStringLiteral("spbAddPic"));
    click(&form, QStringLiteral("spbOkImage"));
    QCOMPARE(s.db.messages.texts(),
             QStringList({QStringLiteral("加载图片失败,请确认文件:") + s.db.path() + QStringLiteral("/missing.jpg是否正处于打开状态!")}));
    // The two presses gave a single message, so the unreadable file was not kept for confirming.
    QCOMPARE(s.count(QStringLiteral("SERV_PHOTO")), 0);
}

TALVORI_FORM_TEST(TestCustomerFile)
#include "tst_customer_file.moc"
