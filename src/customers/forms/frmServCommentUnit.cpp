/*
 * Writes, changes, deletes and lists customers' comments in one window: fields on top, a grid of
 * comments below. A save adds a comment when a customer was chosen by button and otherwise changes
 * the comment loaded from the grid, so customerChosen and loadedRowId together decide what a save
 * does. Every fill of the grid goes through listComments, which raises the listing flag so that
 * grid signals do not load rows meanwhile. After a successful save or delete the grid shows
 * everybody's comments of the date range again, not one customer's.
 */
#include "frmServCommentUnit.h"

#include "SumGrid.h"

#include "ServiceClassUnit.h"

#include "AppState.h"
#include "AuditLog.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "Messages.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Other windows create this form by the string "TfrmServComment", so a rename of the class has to
// be carried into those callers as well.
TALVORI_REGISTER_FORM(TfrmServComment)

using namespace CustomerForms;

TfrmServComment::TfrmServComment(QWidget *parent)
    : TCustomerWindow(parent)
{
    setObjectName(QStringLiteral("frmServComment"));
    setWindowTitle(QStringLiteral("客户留言"));
    resize(900, 600);

    edtName = edit(this, QStringLiteral("edtName"), QStringLiteral("客户姓名"), 0, true);
    edtPhone = edit(this, QStringLiteral("edtPhone"), QStringLiteral("联系电话"), 0, true);
    tBegTime = dateEdit(this, QStringLiteral("tBegTime"), QStringLiteral("查询日期"));
    tEndTime = dateEdit(this, QStringLiteral("tEndTime"), QStringLiteral("到"));
    // The range starts as today to today, which is why an outside call to ShowComments lists
    // today's comments unless the dates were changed first.
    tBegTime->setDate(appClock().today());
    tEndTime->setDate(appClock().today());
    // The fixed size keeps both date fields at their natural width; the stretch added after them
    // takes the rest of the line.
    for (QDateEdit *date : {tBegTime, tEndTime})
        date->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    spbChooseServ = button(this, QStringLiteral("spbChooseServ"), QStringLiteral("选择客户&v"));
    SpeedButton1 = button(this, QStringLiteral("SpeedButton1"), QStringLiteral("查 询&c"));
    spbSave = button(this, QStringLiteral("spbSave"), QStringLiteral("保 存&x"));
    spbDel = button(this, QStringLiteral("spbDel"), QStringLiteral("删 除&z"));
    meoComment = new QPlainTextEdit(this);
    meoComment->setObjectName(QStringLiteral("meoComment"));
    meoComment->setAccessibleName(QStringLiteral("留言内容"));
    meoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the comment.
    meoComment->setTabChangesFocus(true);
    SG_Comment = new TSumGrid(this);
    SG_Comment->setObjectName(QStringLiteral("SG_Comment"));
    SG_Comment->setAccessibleName(QStringLiteral("客户留言"));
    SG_Comment->setStretchCol(true);

    auto *top = new QGridLayout;
    top->addWidget(label(this, QStringLiteral("客户姓名"), edtName), 0, 0);
    top->addWidget(edtName, 0, 1);
    top->addWidget(label(this, QStringLiteral("联系电话"), edtPhone), 0, 2);
    top->addWidget(edtPhone, 0, 3);
    auto *dates = new QHBoxLayout;
    dates->addWidget(tBegTime);
    dates->addWidget(label(this, QStringLiteral("到"), tEndTime));
    dates->addWidget(tEndTime);
    dates->addStretch(1);
    top->addWidget(label(this, QStringLiteral("查询日期："), tBegTime), 1, 0);
    top->addLayout(dates, 1, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {spbChooseServ, SpeedButton1, spbSave, spbDel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons, 2, 0, 1, 4);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(label(this, QStringLiteral("留言内容"), meoComment));
    // Spare height is shared 1 to 2 between text and grid: of 300 extra pixels the text gets about
    // 100 and the grid about 200.
    layout->addWidget(meoComment, 1);
    layout->addWidget(SG_Comment, 2);

    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmServComment::spbChooseServClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmServComment::SpeedButton1Click);
    connect(spbSave, &QPushButton::clicked, this, &TfrmServComment::spbSaveClick);
    connect(spbDel, &QPushButton::clicked, this, &TfrmServComment::spbDelClick);
    connect(SG_Comment, &TSumGrid::OnClick, this, &TfrmServComment::SG_CommentClick);
    connect(SG_Comment, &TSumGrid::OnSelectCell, this, &TfrmServComment::rowMoved);

    // The first list has no date limit, unlike the later ones for everybody, which go through
    // listAllInRange.
    listComments([this] { return TPCommentInfoObj().ListComments(CommentScope::Everybody, 0, *SG_Comment); });
}

TfrmServComment::~TfrmServComment() = default;

// Blanks around the flag do not matter: " 1 " counts as "1". With "0" and 57 the call goes on to
// the overload below, which lists customer 57 and shows the window; with "1" the window is not
// shown from here.
void TfrmServComment::ShowComments(const QString &flag, int servId)
{
    if (flag.trimmed() == QLatin1String("1"))
        ShowAllComments();
    else
        ShowComments(servId);
}

// Fills the grid first, then shows the window. The customer is only listed, not chosen:
// customerChosen and chosenServId stay as they were, so new comments still need a choice by
// button.
void TfrmServComment::ShowComments(int servId)
{
    const QDate first = tBegTime->date(), last = tEndTime->date();
    listComments([this, servId, first, last] {
        return TPCommentInfoObj().ListCommentsByDate(CommentScope::OneCustomer, servId, first, last, *SG_Comment);
    });
    showModally();
}

void TfrmServComment::ShowAllComments()
{
    listAllInRange();
}

// Runs fill at once, so the callers' lambdas may use this and the grid freely. The result of fill
// is not passed on. Fill the grid through here only: SG_CommentClick relies on the flag to ignore
// rows that become current during the fill.
void TfrmServComment::listComments(const std::function<bool()> &fill)
{
    listing = true;
    fill();
    listing = false;
}

void TfrmServComment::listAllInRange()
{
    const QDate first = tBegTime->date(), last = tEndTime->date();
    listComments([this, first, last] {
        return TPCommentInfoObj().ListCommentsByDate(CommentScope::Everybody, 0, first, last, *SG_Comment);
    });
}

// Forgets the loaded comment but not the chosen customer; customerChosen and chosenServId have to
// outlive this call, because spbSaveClick and SpeedButton1Click depend on them.
void TfrmServComment::clearFields()
{
    edtName->clear();
    edtPhone->clear();
    meoComment->clear();
    loadedRowId = 0;
    loadedServId = 0;
}

void TfrmServComment::spbChooseServClick()
{
    const std::optional<TChosenService> chosen = chooseCustomer(this);
    if (!chosen)
        return;
    // A cancelled choice has already returned, so the fields are emptied only when there is a new
    // customer to show. Clearing comes before the new name and phone are set, or it would wipe
    // them.
    clearFields();
    edtName->setText(chosen->ServName);
    edtPhone->setText(chosen->Phone);
    meoComment->setFocus();
    customerChosen = true;
    chosenServId = chosen->ServId;
    const int servId = chosenServId;
    // Lists all of the customer's comments whatever their date; the date range applies once the
    // query button is pressed.
    listComments([this, servId] { return TPCommentInfoObj().ListComments(CommentScope::OneCustomer, servId, *SG_Comment); });
}

void TfrmServComment::spbSaveClick()
{
    if (edtName->text().isEmpty()) {
        appMessages().plain(QStringLiteral("请选择客户！"));
        return;
    }
    const QString text = meoComment->toPlainText();
    // The length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two. A text of exactly MaxCommentLength still passes.
    if (text.size() > TPCommentInfoObj::MaxCommentLength) {
        appMessages().plain(QStringLiteral("留言内容不能超过%1个字，请删减后再保存！").arg(TPCommentInfoObj::MaxCommentLength));
        return;
    }
    // Once a customer was chosen every save adds a comment for him; otherwise it changes the
    // comment loaded into the fields.
    const bool adding = customerChosen;
    // With no customer chosen and no comment loaded there is nothing to add to or change, so the
    // click ends without a message.
    if (!adding && loadedRowId == 0)
        return;
    TPComment comment;
    comment.SERV_ID = adding ? chosenServId : loadedServId;
    comment.ROW_ID = loadedRowId;
    comment.CREATE_DATE = appClock().now();
    comment.DEPICTION = text;
    TPCommentInfoObj comments;
    // The audit entry is written only after the comment itself was stored, and both must succeed
    // for the save to count. An added comment is logged by customer alone, a changed one by its
    // row and customer.
    const bool saved = inTransaction([&] {
        const bool written = adding ? comments.AddComment(comment) : comments.UpdateComment(comment);
        const QString keys = adding ? QStringLiteral("SERV_COMMENT.SERV_ID=%1").arg(comment.SERV_ID)
                                    : QStringLiteral("SERV_COMMENT.ROW_ID=%1 SERV_COMMENT.SERV_ID=%2")
                                          .arg(comment.ROW_ID).arg(comment.SERV_ID);
        return written
            && AuditLog::Write(adding ? QStringLiteral("新增") : QStringLiteral("修改"), keys, QStringLiteral("客户留言"));
    });
    if (!saved) {
        appMessages().plain(QStringLiteral("保存失败！"));
        return;
    }
    appMessages().plain(QStringLiteral("保存成功！"));
    // A second click must not store the same comment again: the text goes; a chosen customer stays.
    if (adding)
        meoComment->clear();
    else
        clearFields();
    listAllInRange();
}

void TfrmServComment::spbDelClick()
{
    // Takes the grid's current row, not the comment in the fields. Data rows run from 1 to
    // RowCount() - 1; with a RowCount() of 4 these are rows 1 to 3.
    const int row = SG_Comment->Row();
    if (SG_Comment->isEmpty() || !SG_Comment->HasSelectEd() || row < 1 || row >= SG_Comment->RowCount()) {
        appMessages().plain(QStringLiteral("请选择要删除的留言！"));
        return;
    }
    const int rowId = SG_Comment->GetHiddenValue(QStringLiteral("记录号"), row).toInt();
    const int servId = SG_Comment->GetCellByTitle(row, QStringLiteral("档案编号")).toInt();
    TPCommentInfoObj comments;
    if (!inTransaction([&] {
            return comments.DeleteComment(rowId, servId)
                && AuditLog::Write(QStringLiteral("删除"),
                                   QStringLiteral("SERV_COMMENT.ROW_ID=%1 SERV_COMMENT.SERV_ID=%2").arg(rowId).arg(servId),
                                   QStringLiteral("客户留言"));
        })) {
        appMessages().plain(QStringLiteral("删除失败！"));
        return;
    }
    appMessages().plain(QStringLiteral("删除成功！"));
    listAllInRange();
    // The fields may still hold the deleted comment; without this, loadedRowId would go on naming
    // a row that is gone.
    clearFields();
}

// Queries the chosen customer within the dates; before any choice the button does nothing.
void TfrmServComment::SpeedButton1Click()
{
    if (!customerChosen)
        return;
    // The chosen customer stays chosen and shown; only the comment text is emptied.
    meoComment->clear();
    loadedRowId = 0;
    loadedServId = 0;
    const int servId = chosenServId;
    const QDate first = tBegTime->date(), last = tEndTime->date();
    listComments([this, servId, first, last] {
        return TPCommentInfoObj().ListCommentsByDate(CommentScope::OneCustomer, servId, first, last, *SG_Comment);
    });
}

// Loads a row into the fields and remembers its two keys, which a later change needs to find the
// comment. The record number is a hidden value of the row, the customer number a visible column.
void TfrmServComment::SG_CommentClick(int, int row)
{
    if (listing || SG_Comment->isEmpty() || row < 1 || row >= SG_Comment->RowCount())
        return;
    edtName->setText(SG_Comment->GetCellByTitle(row, QStringLiteral("客户名称")));
    edtPhone->setText(SG_Comment->GetCellByTitle(row, QStringLiteral("联系电话")));
    meoComment->setPlainText(SG_Comment->GetCellByTitle(row, QStringLiteral("客户留言")));
    loadedRowId = SG_Comment->GetHiddenValue(QStringLiteral("记录号"), row).toInt();
    loadedServId = SG_Comment->GetCellByTitle(row, QStringLiteral("档案编号")).toInt();
}

// Makes arrow keys load a comment just as a click does. Moves caused by a refill also arrive
// without a pressed button; the listing check in SG_CommentClick stops those.
void TfrmServComment::rowMoved(int col, int row)
{
    // A mouse press moves the current row too; its click loads the row.
    if (QApplication::mouseButtons() == Qt::NoButton)
        SG_CommentClick(col, row);
}
