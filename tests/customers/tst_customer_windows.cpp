// The windows around the customer file: comments, recommenders, special days, the photo viewer
// and the consumption history.
#include "CustomerFormFixture.h"
#include "FormTests.h"

#include "CustomerFormParts.h"
#include "frmConsumeHistoryUnit.h"
#include "frmRecommendUnit.h"
#include "frmServCommentUnit.h"
#include "frmServImageUnit.h"
#include "frmServSpeDayUnit.h"

#include "FormRegistry.h"
#include "SumGrid.h"

#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace FormHelpers;

// Drives the windows around the customer file through their real controls and compares what they
// show and what the database holds afterwards. Each test that needs data opens its own
// CustomerFormSession, fills it, and then clicks buttons and grid rows through the helpers below.
// Windows that open a modal dialog block the caller, so a step for the dialog is queued with
// onNextDialog before the call or click that opens it; a step may queue another for a nested
// picker. Results are read from grids, recorded messages, table rows and audit entries.
class TestCustomerWindows : public QObject {
    Q_OBJECT

private slots:
    void windowsAreRegisteredByClassName();
    // Qt Test calls this slot before its namesake and runs the namesake once per row added here;
    // the link is the name plus the _data suffix, so both must be renamed together.
    void photoViewShowsByStoredType_data();
    void photoViewShowsByStoredType();
    void photoViewerStepsThroughACustomersPhotos();
    void specialDaysAreThreeLines();
    void commentsOfOneCustomerOpenedFromElsewhereShowToday();
    void chosenCustomerGetsANewCommentEachSave();
    void withoutAChosenCustomerSaveChangesTheLoadedComment();
    void commentChecks();
    void linkingTwiceGivesTwoRowsAndUnlinkingRemovesMarkedOnes();
    void aFailedLinkKeepsNoneOfTheMarkedRows();
    void statisticsMenuOfTheClickedVisit();
    void historyListsAndQueries();
    // Qt Test runs the slots in the order declared. This one expects the bill view to be
    // unregistered at first and registers it midway without removing it, so an earlier test that
    // registered the same class would break it.
    void historyOpensTheBillViewByClassName();
};

namespace {

// Customers, a staff member and paid visits for the history and recommender windows.
struct Restaurant {
    // Gives customer 1 visits of 300 and 500 and customer 2 one of 800. The amounts differ so that
    // a consumption column alone tells which visits are listed, and several tests name these
    // figures literally.
    explicit Restaurant(CustomerFormSession &s)
    {
        s.customer(1, QStringLiteral("张伟"), QStringLiteral("13800000001"));
        s.customer(2, QStringLiteral("李娜"), QStringLiteral("13800000002"), QStringLiteral("1"));
        room = s.fixture.room(QStringLiteral("A1"), s.fixture.roomType(QStringLiteral("包间")));
        oldVisit = s.paidVisit(room, 1, QStringLiteral("张伟"), QStringLiteral("2024-02-01"), 300);
        newVisit = s.paidVisit(room, 1, QStringLiteral("张伟"), QStringLiteral("2026-06-10"), 500);
        s.paidVisit(room, 2, QStringLiteral("李娜"), QStringLiteral("2026-06-11"), 800);
    }
    int room = 0;
    int oldVisit = 0;
    // A booking number (DESTINE_ID), not a bill number; the bill has to be looked up in CONSUME
    // from it.
    int newVisit = 0;
};

// Stores a comment with a date of the test's choosing, straight through the data object instead of
// the window. A failure ends the whole run with qFatal, since the checks that follow would mean
// nothing without the row.
TPComment comment(int servId, const QDateTime &when, const QString &text)
{
    TPComment c;
    c.SERV_ID = servId;
    c.CREATE_DATE = when;
    c.DEPICTION = text;
    if (!TPCommentInfoObj().AddComment(c))
        qFatal("cannot add a comment");
    return c;
}

// Picks the customer with this number in the picker that the next dialog is.
ScriptedModalRunner::Step pick(int servId)
{
    // The number is captured by value because the step runs later, when pick has already returned.
    // The row is made current as well as marked, and the dialog's own result after the OK click is
    // handed back, so a refused choice would not pass for an accepted one.
    return [servId](QDialog &dialog) {
        TSumGrid *grid = dialog.findChild<TSumGrid *>(QStringLiteral("SG_SERV"));
        const int row = rowOf(grid, QStringLiteral("档案编号"), QString::number(servId));
        grid->setCurrentCell(1, row);
        grid->SelectRow(row, true);
        control<QAbstractButton>(&dialog, QStringLiteral("spbOk"))->click();
        return dialog.result();
    };
}

// Acts as a user's click on a row: the signal is emitted by hand, and last, so that whatever
// listens to it finds the row already current and marked. Earlier marks are not removed, which
// lets a test mark several rows with repeated calls.
void tick(TSumGrid *grid, int row)
{
    grid->setCurrentCell(1, row);
    grid->SelectRow(row, true);
    emit grid->OnClick(1, row);
}

QString commentOf(CustomerFormSession &s, int rowId)
{
    return s.value(QStringLiteral("SELECT DEPICTION FROM SERV_COMMENT WHERE ROW_ID = :r"), {{"r", rowId}}).toString();
}

// A bill view standing in for the front desk's, recording how it was opened.
class FakeShowBill : public QWidget {
    Q_OBJECT
public:
    // Static because the view is created inside the registry's factory, where the test gets no
    // pointer to it. Entries add up over all instances.
    static inline QStringList opened;
public slots:
    // Being a slot puts this into the meta-object, where a caller that knows only a QWidget can
    // find it by name and parameter types. Changing a type or the order changes the signature.
    void ShowBill(int destineId, const QString &servName, bool grouped, const QString &cardName,
                  const QString &startTime, const QString &roomName, const QString &roomTypeName)
    {
        // The last four strings go in with one arg call, so a percent sign inside one of them is
        // not taken for a place marker. An empty card name leaves two bars side by side.
        opened << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(destineId).arg(servName).arg(int(grouped)).arg(cardName, startTime, roomName, roomTypeName);
    }
};

} // namespace

void TestCustomerWindows::windowsAreRegisteredByClassName()
{
    CustomerFormSession s;
    // The booking form and the front desk open these by name, with a customer number (history
    // and comments after the flag "0").
    const QList<QPair<QString, QByteArray>> entries = {{"TfrmConsumeHistory", "ShowConsumeHistory(QString,int)"},
                                                       {"TfrmServComment", "ShowComments(QString,int)"},
                                                       {"TfrmServImage", "ShowPhotos(int)"},
                                                       {"TfrmServSpeDay", "ShowSpecialDays(int)"}};
    for (const auto &[className, method] : entries) {
        // The registry hands over a new widget and the pointer owns it, so each form is gone
        // before the next is created and before the session ends.
        std::unique_ptr<QWidget> form(FormRegistry::create(className));
        QVERIFY2(form, qPrintable(className));
        // indexOfMethod compares normalized signatures: no spaces, and a const reference parameter
        // written as the plain type. It returns -1 when the method is not known to the
        // meta-object, as with an ordinary member function that is no slot or invokable.
        QVERIFY2(form->metaObject()->indexOfMethod(method.constData()) >= 0, method.constData());
    }
    for (const QString &className : {QStringLiteral("TfrmSevice"), QStringLiteral("TfrmRecommend")})
        QVERIFY2(FormRegistry::contains(className), qPrintable(className));
}

// Each row pairs file content with the type stored beside it, because the two can disagree. An
// empty text means success; otherwise it is the exact message expected in place of the picture.
void TestCustomerWindows::photoViewShowsByStoredType_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text"); // empty: the picture is shown
    QTest::newRow("jpg") << pictureBytes("JPG") << "jpg" << "";
    QTest::newRow("JPG") << pictureBytes("JPG") << "JPG" << "";
    QTest::newRow("jpeg") << pictureBytes("JPG") << "jpeg" << "";
    QTest::newRow("bmp") << pictureBytes("BMP") << "bmp" << "";
    // The icon gets its own size, which is why the test expects 32 by 32 for this type and 40 by
    // 30 for the others.
    QTest::newRow("ico") << pictureBytes("ICO", QSize(32, 32)) << "ico" << "";
    QTest::newRow("png") << pictureBytes("PNG") << "png" << "";
    // Types are not simply compared without case: "JPG" and "jpeg" are shown, while "JPEG" is
    // refused even though the bytes are a good picture. The refusal quotes the type just as
    // stored.
    QTest::newRow("JPEG is not shown") << pictureBytes("JPG") << "JPEG" << "无法显示此格式的图片（类型：JPEG）。相片仍保存在客户档案中。";
    // The length is passed explicitly because the data has zero bytes; without it the array would
    // end after the first byte.
    QTest::newRow("emf") << QByteArray("\x01\x00\x00\x00 EMF", 8) << "emf"
                         << "无法显示此格式的图片（类型：emf）。相片仍保存在客户档案中。";
    QTest::newRow("WMF") << QByteArray("\xd7\xcd\xc6\x9a", 4) << "WMF"
                         << "无法显示此格式的图片（类型：WMF）。相片仍保存在客户档案中。";
    // A supported type with bad content gives the other message, which names the type in capitals:
    // stored "jpg" appears as JPG.
    QTest::newRow("undecodable jpg") << QByteArray("not a picture") << "jpg" << "无法显示这张图片：文件内容不是可识别的 JPG 图片。";
    // The stored type decides the decoder. A valid PNG under "bmp" is reported as unreadable, not
    // recognized by its content.
    QTest::newRow("png stored as bmp") << pictureBytes("PNG") << "bmp" << "无法显示这张图片：文件内容不是可识别的 BMP 图片。";
}

void TestCustomerWindows::photoViewShowsByStoredType()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(QString, text);
    TPhotoView view;
    TServPhoto photo;
    photo.ROW_ID = 12;
    photo.PHOTO = bytes;
    photo.TYPE = type;
    view.showPhoto(photo);
    // Picture and message exclude each other: one is there exactly when the other is not.
    QCOMPARE(view.hasPicture(), text.isEmpty());
    QCOMPARE(view.shownText(), text);
    // The row number is kept even when the picture cannot be shown, so the view still knows which
    // stored photo it stands for.
    QCOMPARE(view.shownRowId(), 12);
    if (text.isEmpty())
        QCOMPARE(view.pictureSize(), type == QLatin1String("ico") ? QSize(32, 32) : QSize(40, 30));
}

void TestCustomerWindows::photoViewerStepsThroughACustomersPhotos()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    s.customer(2, QStringLiteral("李娜"), QStringLiteral("138"));
    // Every photo has its own size, so the size alone tells which one is on view: 10 and 20 belong
    // to customer 1, 30 to customer 2.
    s.photo(1, pictureBytes("JPG", QSize(10, 10)), QStringLiteral("jpg"));
    s.photo(1, pictureBytes("BMP", QSize(20, 20)), QStringLiteral("bmp"));
    s.photo(2, pictureBytes("PNG", QSize(30, 30)), QStringLiteral("png"));
    TfrmServImage viewer;
    QList<QSize> sizes;
    s.onNextDialog([&](QDialog &dialog) {
        TPhotoView *view = viewer.PhotoView();
        sizes << view->pictureSize();
        // Already at the first photo, so this must leave 10 by 10 in place. Wrapping round would
        // give 20 by 20.
        click(&dialog, QStringLiteral("spbPrePic"));
        sizes << view->pictureSize();
        click(&dialog, QStringLiteral("spbNextPic"));
        // One step more than there are photos: the first click reaches 20 by 20 and the second
        // must stay there instead of returning to the first.
        click(&dialog, QStringLiteral("spbNextPic"));
        sizes << view->pictureSize();
        // Another customer chosen in the viewer.
        s.onNextDialog(pick(2));
        // Opens the picker inside the viewer's own dialog and takes the step queued just before.
        // The photos must change at once, without a further click.
        click(&dialog, QStringLiteral("spbChooseServ"));
        sizes << view->pictureSize();
        click(&dialog, QStringLiteral("SpeedButton3"));
        return dialog.result();
    });
    viewer.ShowPhotos(1);
    QCOMPARE(sizes, QList<QSize>({QSize(10, 10), QSize(10, 10), QSize(20, 20), QSize(30, 30)}));
    QCOMPARE(control<QLineEdit>(&viewer, QStringLiteral("edtName"))->text(), QStringLiteral("李娜"));
    QVERIFY(!viewer.PhotoQuery()); // closing forgets the photos
    QCOMPARE(viewer.size(), QSize(366, 522));
}

void TestCustomerWindows::specialDaysAreThreeLines()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    s.customer(2, QStringLiteral("李娜"), QStringLiteral("138"));
    TService file = s.stored(1);
    // The file made by the session already has a first day, so it is cleared to leave only the
    // third line filled.
    file.PEC_ONE_DAY.clear();
    file.PEC_THREE_DAY = QStringLiteral("公司周年");
    s.update(file);
    TService empty = s.stored(2);
    // With no day left, this file shows whether choosing another customer also blanks the lines.
    // If empty days were skipped, the third line of customer 1 would stay on screen.
    empty.PEC_ONE_DAY.clear();
    s.update(empty);

    TfrmServSpeDay form;
    QStringList shown, afterChoice;
    s.onNextDialog([&](QDialog &dialog) {
        shown = form.Days();
        s.onNextDialog(pick(2));
        click(&dialog, QStringLiteral("spbChooseServ"));
        afterChoice = form.Days();
        return int(QDialog::Rejected);
    });
    form.ShowSpecialDays(1);
    // Empty days keep their place in the list, so the third day is at index 2 and does not move
    // up.
    QCOMPARE(shown, QStringList({QString(), QString(), QStringLiteral("公司周年")}));
    QCOMPARE(afterChoice, QStringList({QString(), QString(), QString()}));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("李娜"));
}

void TestCustomerWindows::commentsOfOneCustomerOpenedFromElsewhereShowToday()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    s.customer(2, QStringLiteral("李娜"), QStringLiteral("138"));
    // The session's clock stands at 2026-06-15 12:00, so this comment is from the day before and
    // falls outside a range of today only.
    comment(1, QDateTime(QDate(2026, 6, 14), QTime(20, 0)), QStringLiteral("昨天"));
    comment(1, QDateTime(QDate(2026, 6, 15), QTime(9, 0)), QStringLiteral("今天"));
    comment(2, QDateTime(QDate(2026, 6, 15), QTime(9, 30)), QStringLiteral("别人的"));
    std::unique_ptr<QWidget> form(FormRegistry::create(QStringLiteral("TfrmServComment")));
    // Created: everybody's comments, oldest first.
    QCOMPARE(columnOf(control<TSumGrid>(form.get(), QStringLiteral("SG_Comment")), QStringLiteral("客户留言")),
             QStringList({"昨天", "今天", "别人的"}));
    QStringList listed;
    s.onNextDialog([&](QDialog &dialog) {
        listed = columnOf(control<TSumGrid>(&dialog, QStringLiteral("SG_Comment")), QStringLiteral("客户留言"));
        // The number is not remembered: "查 询" does nothing until a customer is chosen.
        click(&dialog, QStringLiteral("SpeedButton1"));
        // Appended to the same list, so the expected pair of equal texts means one row before the
        // click and the same row after it.
        listed << columnOf(control<TSumGrid>(&dialog, QStringLiteral("SG_Comment")), QStringLiteral("客户留言"));
        return int(QDialog::Rejected);
    });
    // The form is known only as a QWidget here, so the call goes by name as it does for callers
    // outside. The result is false if no method fits the name and arguments.
    QVERIFY(QMetaObject::invokeMethod(form.get(), "ShowComments", Q_ARG(QString, QStringLiteral("0")), Q_ARG(int, 1)));
    QCOMPARE(s.runner.runs, 1);
    QCOMPARE(listed, QStringList({"今天", "今天"}));
    // The flag "1" (the navigation's) lists everybody's comments of the range in place.
    QVERIFY(QMetaObject::invokeMethod(form.get(), "ShowComments", Q_ARG(QString, QStringLiteral("1")), Q_ARG(int, 0)));
    // Still one run, counted from the call with flag "0": this call opened no dialog.
    QCOMPARE(s.runner.runs, 1);
    QCOMPARE(columnOf(control<TSumGrid>(form.get(), QStringLiteral("SG_Comment")), QStringLiteral("客户留言")),
             QStringList({"今天", "别人的"}));
}

void TestCustomerWindows::chosenCustomerGetsANewCommentEachSave()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    s.customer(2, QStringLiteral("李娜"), QStringLiteral("138"));
    comment(2, QDateTime(QDate(2026, 6, 1), QTime(9, 0)), QStringLiteral("旧留言"));
    TfrmServComment form;
    s.onNextDialog(pick(1));
    click(&form, QStringLiteral("spbChooseServ"));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("张伟"));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtPhone"))->text(), QStringLiteral("139"));
    // A chosen customer is what makes the following saves add rows instead of changing the loaded
    // comment.
    QCOMPARE(form.ChosenServId(), 1);

    control<QPlainTextEdit>(&form, QStringLiteral("meoComment"))->setPlainText(QStringLiteral("菜很好"));
    click(&form, QStringLiteral("spbSave"));
    // The text goes, so a second click cannot store it twice; the customer stays chosen.
    QVERIFY(control<QPlainTextEdit>(&form, QStringLiteral("meoComment"))->toPlainText().isEmpty());
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("张伟"));
    // An older comment of someone else clicked: the next save still adds for the chosen one.
    click(&form, QStringLiteral("SpeedButton1")); // his comments of today
    TSumGrid *grid = control<TSumGrid>(&form, QStringLiteral("SG_Comment"));
    QCOMPARE(columnOf(grid, QStringLiteral("客户留言")), QStringList({"菜很好"}));
    // An hour later, so that the second new comment gets a different creation time and the final
    // check can tell the two apart.
    s.db.clock.set(QDateTime(QDate(2026, 6, 15), QTime(13, 0)));
    // The older comment is from 1 June and would not be listed with the range of today, so the
    // range is widened before the list is refreshed.
    control<QDateEdit>(&form, QStringLiteral("tBegTime"))->setDate(QDate(2026, 6, 1));
    QMetaObject::invokeMethod(&form, "ShowAllComments");
    clickRow(grid, rowOf(grid, QStringLiteral("客户留言"), QStringLiteral("旧留言")));
    control<QPlainTextEdit>(&form, QStringLiteral("meoComment"))->setPlainText(QStringLiteral("第二条"));
    click(&form, QStringLiteral("spbSave"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("保存成功！"), QStringLiteral("保存成功！")}));
    // The row numbers give the order of storing. The old comment must be unchanged, and both new
    // rows must carry customer 1 although a comment of customer 2 was loaded before the second
    // save.
    QCOMPARE(s.db.rows(QStringLiteral("SELECT SERV_ID || ':' || DEPICTION || '@' || CREATE_DATE FROM SERV_COMMENT ORDER BY ROW_ID"))
                 .join(QLatin1Char(' ')),
             QStringLiteral("2:旧留言@2026-06-01 09:00:00 1:菜很好@2026-06-15 12:00:00 1:第二条@2026-06-15 13:00:00"));
}

void TestCustomerWindows::withoutAChosenCustomerSaveChangesTheLoadedComment()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    comment(1, QDateTime(QDate(2026, 6, 15), QTime(9, 0)), QStringLiteral("第一条"));
    comment(1, QDateTime(QDate(2026, 6, 15), QTime(10, 0)), QStringLiteral("第二条"));
    TfrmServComment form;
    // Shown because a hidden grid cannot take the keyboard focus that the key press below needs.
    form.show();
    TSumGrid *grid = control<TSumGrid>(&form, QStringLiteral("SG_Comment"));
    // Row 1 is the first comment, since row 0 is the heading; the Down key then reaches the
    // second.
    clickRow(grid, 1);
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("张伟"));
    // A keyboard move loads the next comment as a click does.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QPlainTextEdit *text = control<QPlainTextEdit>(&form, QStringLiteral("meoComment"));
    QCOMPARE(text->toPlainText(), QStringLiteral("第二条"));
    text->setPlainText(QStringLiteral("第二条（改）"));
    click(&form, QStringLiteral("spbSave"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("保存成功！")}));
    QCOMPARE(commentOf(s, 1), QStringLiteral("第一条"));
    QCOMPARE(commentOf(s, 2), QStringLiteral("第二条（改）"));
    QCOMPARE(s.count(QStringLiteral("SERV_COMMENT")), 2);
    // Saving a change ends the editing: the name is cleared and the list is read again with the
    // new text, in contrast to a save for a chosen customer, who stays.
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtName"))->text().isEmpty());
    QCOMPARE(columnOf(grid, QStringLiteral("客户留言")), QStringList({"第一条", "第二条（改）"}));

    // Delete: the marked current row, no question.
    tick(grid, 1);
    click(&form, QStringLiteral("spbDel"));
    QCOMPARE(s.db.messages.texts().last(), QStringLiteral("删除成功！"));
    QCOMPARE(s.count(QStringLiteral("SERV_COMMENT")), 1);
    QCOMPARE(commentOf(s, 2), QStringLiteral("第二条（改）"));
    // One entry for each action in the window, with the comment's and the customer's numbers as
    // key. The two comments stored directly at the start leave no entry.
    QCOMPARE(s.audit(), QStringList({QStringLiteral("修改|SERV_COMMENT.ROW_ID=2 SERV_COMMENT.SERV_ID=1|客户留言"),
                                     QStringLiteral("删除|SERV_COMMENT.ROW_ID=1 SERV_COMMENT.SERV_ID=1|客户留言")}));
}

void TestCustomerWindows::commentChecks()
{
    CustomerFormSession s;
    s.customer(1, QStringLiteral("张伟"), QStringLiteral("139"));
    TfrmServComment form;
    // Nothing is chosen or marked yet, so this click and the next each end in a request to choose
    // and reach no table.
    click(&form, QStringLiteral("spbSave"));
    click(&form, QStringLiteral("spbDel"));
    s.onNextDialog(pick(1));
    click(&form, QStringLiteral("spbChooseServ"));
    control<QPlainTextEdit>(&form, QStringLiteral("meoComment"))
        ->setPlainText(QString(TPCommentInfoObj::MaxCommentLength + 1, QChar(0x597D)));
    click(&form, QStringLiteral("spbSave"));
    // The limit is inclusive: 1001 characters are refused with the third message, while the 1000
    // tried next are stored.
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("请选择客户！"), QStringLiteral("请选择要删除的留言！"),
                                                 QStringLiteral("留言内容不能超过1000个字，请删减后再保存！")}));
    QCOMPARE(s.count(QStringLiteral("SERV_COMMENT")), 0);
    control<QPlainTextEdit>(&form, QStringLiteral("meoComment"))
        ->setPlainText(QString(TPCommentInfoObj::MaxCommentLength, QChar(0x597D)));
    click(&form, QStringLiteral("spbSave"));
    // LENGTH counts characters here, as the limit does, so the full 1000 shows that nothing was
    // cut off.
    QCOMPARE(s.value(QStringLiteral("SELECT LENGTH(DEPICTION) FROM SERV_COMMENT")).toInt(), TPCommentInfoObj::MaxCommentLength);
    // A failing statement: the failure text, nothing stored.
    s.failOn(QStringLiteral("SERV_COMMENT"), QStringLiteral("INSERT"));
    s.db.messages.clear();
    // The customer is still chosen after the save above, so this click tries an insert again and
    // meets the failure set up for it.
    click(&form, QStringLiteral("spbSave"));
    QCOMPARE(s.db.messages.texts().last(), QStringLiteral("保存失败！"));
    QCOMPARE(s.count(QStringLiteral("SERV_COMMENT")), 1);
}

void TestCustomerWindows::linkingTwiceGivesTwoRowsAndUnlinkingRemovesMarkedOnes()
{
    CustomerFormSession s;
    Restaurant r(s);
    const int li = s.fixture.staff(QStringLiteral("li"), QStringLiteral("小李"));
    s.fixture.staff(QStringLiteral("wang"), QStringLiteral("小王"));
    TfrmRecommend form;
    // The second page is the one that makes and removes links; the first only queries them.
    control<QTabWidget>(&form, QStringLiteral("pageRecom"))->setCurrentIndex(1);
    TSumGrid *staff = control<TSumGrid>(&form, QStringLiteral("SG_Recom2"));
    TSumGrid *customers = control<TSumGrid>(&form, QStringLiteral("SG_Serv2"));
    TSumGrid *mine = control<TSumGrid>(&form, QStringLiteral("SG_MyServ"));
    QCOMPARE(columnOf(customers, QStringLiteral("客户姓名")), QStringList({"李娜", "张伟"}));

    click(&form, QStringLiteral("spbAdd"));
    tick(staff, rowOf(staff, QStringLiteral("客源名称"), QStringLiteral("小李")));
    // With the staff member marked but no customer, the second message appears. The recommender is
    // therefore checked before the customer.
    click(&form, QStringLiteral("spbAdd"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("请选择客源！"), QStringLiteral("请选择客户！")}));
    s.db.messages.clear();
    for (int round = 0; round < 2; ++round) {
        // Looked up and marked anew in each round, because adding a link reads the customer list
        // again and its rows may shift.
        tick(customers, rowOf(customers, QStringLiteral("客户姓名"), QStringLiteral("张伟")));
        click(&form, QStringLiteral("spbAdd"));
    }
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("添加成功！"), QStringLiteral("添加成功！")}));
    QCOMPARE(columnOf(mine, QStringLiteral("客户姓名")), QStringList({"张伟", "张伟"}));
    QCOMPARE(columnOf(mine, QStringLiteral("客源")), QStringList({"小李", "小李"}));
    // Once per link in the list of all customers; the file itself is not touched.
    QCOMPARE(columnOf(customers, QStringLiteral("客户姓名")), QStringList({"李娜", "张伟", "张伟"}));
    QCOMPARE(s.stored(1).RECOMMEND_ID, 0);
    // The file's own RECOMMEND_ID stays 0, so the links exist only as rows of SERV_RECOMMEND, and
    // nothing stops the same pair from being there twice.
    QCOMPARE(s.value(QStringLiteral("SELECT COUNT(*) FROM SERV_RECOMMEND WHERE SERV_ID = 1 AND RECOMMEND_ID = :r"),
                     {{"r", li}}).toInt(), 2);
    QCOMPARE(s.audit(), QStringList(2, QStringLiteral("新增|SERV_RECOMMEND.RECOMMEND_ID=%1 SERV_RECOMMEND.SERV_ID=1|我的客户").arg(li)));

    s.db.messages.clear();
    click(&form, QStringLiteral("spbDel"));
    // Marks only the second of two links that look the same. One must remain, so deletion goes by
    // the link and not by the pair of staff member and customer.
    tick(mine, 2);
    click(&form, QStringLiteral("spbDel"));
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("请选择要删除的我的客户！"), QStringLiteral("删除成功！")}));
    QCOMPARE(s.count(QStringLiteral("SERV_RECOMMEND")), 1);
    QCOMPARE(columnOf(mine, QStringLiteral("客户姓名")), QStringList({"张伟"}));

    // The query page shows the staff member's customers and their paid visits.
    control<QTabWidget>(&form, QStringLiteral("pageRecom"))->setCurrentIndex(0);
    TSumGrid *recommenders = control<TSumGrid>(&form, QStringLiteral("SG_Recom"));
    tick(recommenders, rowOf(recommenders, QStringLiteral("客源名称"), QStringLiteral("小李")));
    TSumGrid *myCustomers = control<TSumGrid>(&form, QStringLiteral("SG_Serv"));
    QCOMPARE(columnOf(myCustomers, QStringLiteral("客户姓名")), QStringList({"张伟"}));
    tick(myCustomers, 1);
    // The two visits of this customer, 300 and 500; the 800 of the other customer, who has no
    // link, is left out.
    QCOMPARE(columnOf(control<TSumGrid>(&form, QStringLiteral("SG_ConsHis")), QStringLiteral("消费金额")).size(), 2);
}

void TestCustomerWindows::aFailedLinkKeepsNoneOfTheMarkedRows()
{
    CustomerFormSession s;
    Restaurant r(s);
    s.fixture.staff(QStringLiteral("li"), QStringLiteral("小李"));
    TfrmRecommend form;
    control<QTabWidget>(&form, QStringLiteral("pageRecom"))->setCurrentIndex(1);
    TSumGrid *customers = control<TSumGrid>(&form, QStringLiteral("SG_Serv2"));
    tick(control<TSumGrid>(&form, QStringLiteral("SG_Recom2")), 1);
    tick(customers, 1);
    // Added to the mark on row 1, so one click on the add button has two links to store.
    tick(customers, 2);
    // The second insert fails.
    s.db.failWrites(QStringLiteral("second_fails"), QStringLiteral("BEFORE INSERT"), QStringLiteral("SERV_RECOMMEND"),
                    QStringLiteral("(SELECT COUNT(*) FROM SERV_RECOMMEND) >= 1"));
    click(&form, QStringLiteral("spbAdd"));
    QCOMPARE(s.db.messages.texts().last(), QStringLiteral("添加失败！"));
    // The condition sees 0 rows before the first insert and lets it through, then 1 row before the
    // second and stops it. A count of 0 therefore means that the first link was taken back, not
    // that it was never tried.
    QCOMPARE(s.count(QStringLiteral("SERV_RECOMMEND")), 0);
    // The audit entry of the first link has to go with it, or the log would tell of a link that
    // does not exist.
    QVERIFY(s.audit().isEmpty());
}

void TestCustomerWindows::statisticsMenuOfTheClickedVisit()
{
    CustomerFormSession s;
    Restaurant r(s);
    TfrmRecommend form;
    TSumGrid *visits = control<TSumGrid>(&form, QStringLiteral("SG_ConsHis"));
    // Fills the visit grid directly, so that no staff member has to be linked to the customer
    // first.
    TPayBillInfoObj().ListCustomerConsumption(ConsumptionScope::Everybody, 0, *visits, QDate(), QDate());
    const int row = rowOf(visits, QStringLiteral("姓名"), QStringLiteral("张伟"));
    clickRow(visits, row, 3);
    QVERIFY(form.StatisticsMenu()->menu()->actions().isEmpty()); // only the 7th column
    clickRow(visits, row, 7);
    QStringList items;
    for (QAction *action : form.StatisticsMenu()->menu()->actions())
        items << action->text();
    // From the visits of 300 and 500: the latest is 500, the average (300 + 500) / 2 = 400, the
    // largest 500 and the number 2. The 800 of the other customer does not count.
    QCOMPARE(items, QStringList({"最后消费额:500", "平均消费额:400", "最大消费额:500", "消费数:2"}));
    // The click leaves the menu open, so it is closed here before the form is destroyed.
    form.StatisticsMenu()->menu()->close();
}

void TestCustomerWindows::historyListsAndQueries()
{
    CustomerFormSession s;
    Restaurant r(s);
    TfrmConsumeHistory history;
    TSumGrid *grid = history.Grid();
    QStringList oneCustomer;
    s.onNextDialog([&](QDialog &dialog) {
        oneCustomer = columnOf(control<TSumGrid>(&dialog, QStringLiteral("SG_ConsHis")), QStringLiteral("消费金额"));
        return int(QDialog::Rejected);
    });
    QVERIFY(QMetaObject::invokeMethod(&history, "ShowConsumeHistory", Q_ARG(QString, QStringLiteral("0")), Q_ARG(int, 1)));
    // The visit of 2024 is included, so opening for one customer is not held to a recent range.
    QCOMPARE(oneCustomer, QStringList({"300", "500"}));
    QCOMPARE(history.ChosenServId(), 0); // not remembered

    // Without a chosen customer the query lists everybody's visits of the range.
    control<QDateEdit>(&history, QStringLiteral("tBegTime"))->setDate(QDate(2026, 6, 1));
    click(&history, QStringLiteral("spbQuery"));
    // The visit of 300 in 2024 lies before the begin date and drops out; both visits of June 2026
    // stay, one for each customer.
    QCOMPARE(columnOf(grid, QStringLiteral("消费金额")), QStringList({"500", "800"}));
    s.onNextDialog(pick(2));
    click(&history, QStringLiteral("spbChooseServ"));
    QCOMPARE(history.ChosenServId(), 2);
    QCOMPARE(control<QLineEdit>(&history, QStringLiteral("edtName"))->text(), QStringLiteral("李娜"));
    click(&history, QStringLiteral("spbQuery"));
    QCOMPARE(columnOf(grid, QStringLiteral("消费金额")), QStringList({"800"}));
    // Choosing again and cancelling forgets the customer.
    click(&history, QStringLiteral("spbChooseServ"));
    // No step was queued for this picker, so it ended without a choice, and the number goes back
    // to 0 instead of staying at 2.
    QCOMPARE(history.ChosenServId(), 0);

    const int runs = s.runner.runs;
    QVERIFY(QMetaObject::invokeMethod(&history, "ShowConsumeHistory", Q_ARG(QString, QStringLiteral("1")), Q_ARG(int, 0)));
    QCOMPARE(s.runner.runs, runs); // in place
    // The 300 of 2024 is back although the begin date was set to June 2026 above, and so are both
    // customers: flag "1" lists everything.
    QCOMPARE(columnOf(grid, QStringLiteral("消费金额")), QStringList({"300", "500", "800"}));
    QVERIFY(s.db.messages.shown.isEmpty());
}

void TestCustomerWindows::historyOpensTheBillViewByClassName()
{
    CustomerFormSession s;
    Restaurant r(s);
    // A second room's bill combined into the first's account at checkout.
    const int other = s.fixture.room(QStringLiteral("A2"), s.fixture.roomType(QStringLiteral("大厅")));
    const int hostBill = s.value(QStringLiteral("SELECT BILL_ID FROM CONSUME WHERE DESTINE_ID = :d"), {{"d", r.newVisit}}).toInt();
    // The merged bill needs a booking and a room of its own, since only its account is shared with
    // the host.
    const int guest = s.fixture.booking(other, QDateTime(QDate(2026, 6, 10), QTime(12, 0)), QStringLiteral("JF4"), 2,
                                        QStringLiteral("李娜"));
    const int guestBill = s.fixture.openBill(guest, QStringLiteral("2026-06-10 12:10:00"));
    // Moving the guest's bill to the host's account and setting the group flag is what makes it a
    // merged bill. The account number is read from the host's bill.
    s.db.exec(QStringLiteral("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :a, GROUP_FLAG = '1' WHERE BILL_ID = :b"),
              {{"a", s.fixture.accountOf(hostBill)}, {"b", guestBill}});
    // Paid with 500 like the host's visit, so if it were listed on its own, a second 500 would
    // appear in the column.
    s.fixture.pay(guestBill, 500, 1, QStringLiteral("2026-06-10 14:00:00"));

    TfrmConsumeHistory history;
    history.ShowAllConsumeHistory();
    TSumGrid *grid = history.Grid();
    // The merged bill is no visit of its own (its host's visit carries the account).
    QCOMPARE(columnOf(grid, QStringLiteral("消费金额")), QStringList({"300", "500", "800"}));
    const int hostRow = rowOf(grid, QStringLiteral("消费金额"), QStringLiteral("500"));
    clickRow(grid, hostRow, TfrmConsumeHistory::BillLinkColumn);
    // Until the front desk brings the bill view, the registry's error says so.
    QCOMPARE(s.db.messages.texts(), QStringList({QStringLiteral("窗体类 TfrmShowBill 不存在")}));

    // The cast gives the lambda the return type QWidget *, which the registry deals in, instead of
    // the derived class.
    FormRegistry::add(TfrmConsumeHistory::BillViewClass, [] { return static_cast<QWidget *>(new FakeShowBill); });
    clickRow(grid, hostRow, 3); // another column opens nothing
    clickRow(grid, hostRow, TfrmConsumeHistory::BillLinkColumn);
    // One entry for two clicks shows that column 3 opened nothing. It carries the host's booking,
    // start time, room and room type; the 0 is the grouped argument, and the card name is empty.
    QCOMPARE(FakeShowBill::opened, QStringList({QStringLiteral("%1|张伟|0||2026-06-10 12:00:00|A1|包间").arg(r.newVisit)}));
    // Still only the error from the click before registration, so the later clicks raised no
    // message.
    QCOMPARE(s.db.messages.shown.size(), 1);
}

// The moc include below belongs with this: the test class and the fake bill view both have
// Q_OBJECT and are declared in this source file, so their meta-object code has to be compiled with
// it.
TALVORI_FORM_TEST(TestCustomerWindows)
#include "tst_customer_windows.moc"
