/*
 * Keeps the customer files, with one set of fields serving as entry form, editor and search mask.
 * A click, a keyboard move or a double click in the grid ends in loadRow, which fills the fields
 * and remembers the customer and his recommender in loadedServId and loadedRecommendId. Modify and
 * delete act on those remembered numbers and also demand a marked row. Add, modify and delete each
 * do their writes and the audit entry inside one inTransaction call and refill the grid after
 * success. While the grid is being filled, listing is true and the click and move handlers ignore
 * its signals.
 */
#include "frmServiceUnit.h"

#include "CustomerFormParts.h"
#include "ServPhotoPanel.h"
#include "frmConsumeHistoryUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "OptionalDateEdit.h"
#include "SumGrid.h"
#include "frmwaitUnit.h"

#include "LookupLists.h"
#include "ServImageClassUnit.h"
#include "StateCodes.h"

#include "AppState.h"
#include "AuditLog.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The registered name carries the class's own spelling, TfrmSevice, so code that creates the form
// by name must use exactly that.
TALVORI_REGISTER_FORM(TfrmSevice)

using namespace CustomerForms;

namespace {

// Marks an entry added for a stored key that the list no longer offers (a switched-off card).
constexpr int KeptKeyRole = Qt::UserRole + 7;

// A selection list whose first entry is empty: choosing it means "none".
void fillChoices(TComboKeyBox *box, const std::optional<KeyedTexts> &entries)
{
    // The empty entry has to come first, because clearFields returns to "none" by selecting index
    // 0. Without entries the box holds just that choice and the window still opens.
    box->Clear();
    box->AddKeyItem(QString(), QString());
    if (entries)
        for (const KeyedText &entry : *entries)
            box->AddKeyItem(entry.text, entry.key);
    box->setCurrentIndex(0);
}

// An empty result means nothing is chosen, which a plain 0 could not tell from a key. For cmbSex
// the callers test just whether there is a result; its code is read as text elsewhere.
std::optional<int> chosenKey(const TComboKeyBox *box)
{
    const QString key = box->SelectedKey();
    if (key.isEmpty())
        return std::nullopt;
    return key.toInt();
}

void dropKeptEntries(TComboKeyBox *box)
{
    // Runs backwards because a removal shifts the entries behind it: with kept entries at 5 and 6,
    // going forward would remove 5, move 6 into its place and step past it. The box's key list is
    // cut at the same index, or every later text would be paired with its neighbour's key.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, KeptKeyRole).toBool()) {
            box->removeItem(i);
            box->ItemKeys().removeAt(i);
        }
}

// Selects the entry of a stored key; a key the list does not offer gets an entry of its own, so
// saving the file keeps it instead of writing 0.
void selectStoredKey(TComboKeyBox *box, int key, const QString &text)
{
    // An entry kept for the previous customer must go first, or it would pile up and be offered
    // for this one.
    dropKeptEntries(box);
    // Key 0 means none and leaves the selection as it is, so the caller must have reset the box
    // before; loadRow does so through clearFields.
    if (key == 0 || box->SelectKey(QString::number(key)))
        return;
    // Without a text the number itself is shown: key 12 becomes "（编号12）". The mark set next is
    // what lets dropKeptEntries find the entry again.
    box->AddKeyItem(text.isEmpty() ? QStringLiteral("（编号%1）").arg(key) : text.trimmed(), QString::number(key));
    box->setItemData(box->count() - 1, true, KeptKeyRole);
    box->setCurrentIndex(box->count() - 1);
}

// Names the record in the audit log by column and number, so customer 15 gives
// "SERVICE.SERV_ID=15".
QString auditKeys(int servId)
{
    return QStringLiteral("SERVICE.SERV_ID=%1").arg(servId);
}

QString auditText(const QString &name)
{
    return QStringLiteral("客户：") + name.trimmed();
}

// Captions end in a full-width or an ASCII colon; both are stripped, so "姓名：" becomes "姓名" and
// "单位:" becomes "单位".
QString accessibleLabel(QString caption)
{
    caption = caption.trimmed();
    while (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

} // namespace

TfrmSevice::TfrmSevice(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSevice"));
    setWindowTitle(QStringLiteral("客户资料"));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    buildFields(fields);

    spbAdd = button(this, QStringLiteral("spbAdd"), QStringLiteral("新 增"));
    spbDel = button(this, QStringLiteral("spbDel"), QStringLiteral("删 除"));
    spbFix = button(this, QStringLiteral("spbFix"), QStringLiteral("修 改"));
    spbFind = button(this, QStringLiteral("spbFind"), QStringLiteral("搜 索"));
    SpeedButton3 = button(this, QStringLiteral("SpeedButton3"), QStringLiteral("退 出&z"));
    auto *buttons = new QGridLayout;
    buttons->addWidget(spbAdd, 0, 0);
    buttons->addWidget(spbDel, 0, 1);
    buttons->addWidget(spbFix, 1, 0);
    buttons->addWidget(spbFind, 1, 1);
    buttons->addWidget(SpeedButton3, 2, 0, 1, 2);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addSpacing(8);
    left->addLayout(buttons);
    left->addStretch(1);

    // The panel gets a question to ask, not a value, so it learns the marking of the moment.
    // rowMarked reads SG_SERV, which is created on the next line, so the panel must not ask while
    // it is being constructed.
    photoPanel = new TServPhotoPanel([this] { return rowMarked(); }, this);
    SG_SERV = new TSumGrid(this);
    SG_SERV->setObjectName(QStringLiteral("SG_SERV"));
    SG_SERV->setAccessibleName(QStringLiteral("客户列表"));
    // One marked row at a time, since modify and delete handle the single customer that is loaded.
    SG_SERV->setMuitSelect(false);
    SG_SERV->setStretchCol(false);
    SG_SERV->verticalHeader()->setDefaultSectionSize(20);
    auto *right = new QVBoxLayout;
    right->addWidget(photoPanel);
    right->addWidget(SG_SERV, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(spbAdd, &QPushButton::clicked, this, &TfrmSevice::spbAddClick);
    connect(spbDel, &QPushButton::clicked, this, &TfrmSevice::spbDelClick);
    connect(spbFix, &QPushButton::clicked, this, &TfrmSevice::spbFixClick);
    connect(spbFind, &QPushButton::clicked, this, &TfrmSevice::spbFindClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmSevice::SpeedButton3Click);
    connect(SG_SERV, &TSumGrid::OnClick, this, &TfrmSevice::SG_SERVClick);
    connect(SG_SERV, &TSumGrid::OnDblClick, this, &TfrmSevice::SG_SERVDblClick);
    connect(SG_SERV, &TSumGrid::OnSelectCell, this, &TfrmSevice::rowMoved);
    connect(tBirthday, &QDateEdit::dateChanged, this, &TfrmSevice::tBirthdayChange);
    // An expanded photo panel takes over the grid's space: true hides the grid, false brings it
    // back.
    connect(photoPanel, &TServPhotoPanel::expandedChanged, SG_SERV, &QWidget::setHidden);

    // Comes last because it fills the boxes and the grid built above.
    FormCreate();
}

TfrmSevice::~TfrmSevice() = default;

// Appends a line below those already in the grid, so the order of calls in buildFields is the
// order on screen. With after given, both widgets share the field's column, as the age and its
// unit do.
void TfrmSevice::addRow(QGridLayout *fields, const QString &caption, QWidget *field, QWidget *after)
{
    const int row = fields->rowCount();
    auto *l = label(this, caption, field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(l, row, 0);
    field->setAccessibleName(accessibleLabel(caption));
    if (after) {
        auto *line = new QHBoxLayout;
        line->addWidget(field, 1);
        line->addWidget(after);
        fields->addLayout(line, row, 1);
    } else {
        fields->addWidget(field, row, 1);
    }
}

QLineEdit *TfrmSevice::addEdit(QGridLayout *fields, const QString &caption, const QString &name, int maxLength)
{
    QLineEdit *e = edit(this, name, accessibleLabel(caption), maxLength);
    addRow(fields, caption, e);
    return e;
}

TComboKeyBox *TfrmSevice::addChoice(QGridLayout *fields, const QString &caption, const QString &name)
{
    auto *box = new TComboKeyBox(this);
    box->setObjectName(name);
    box->setMinimumContentsLength(10);
    addRow(fields, caption, box);
    return box;
}

void TfrmSevice::buildFields(QGridLayout *fields)
{
    // Lengths are those of the SERVICE columns.
    edtName = addEdit(fields, QStringLiteral("姓名："), QStringLiteral("edtName"), 50);
    cmbSex = addChoice(fields, QStringLiteral("性别："), QStringLiteral("cmbSex"));
    edtPhone = addEdit(fields, QStringLiteral("手机号码："), QStringLiteral("edtPhone"), 20);
    edtPhone2 = addEdit(fields, QStringLiteral("座机号码："), QStringLiteral("edtPhone2"), 20);
    edtPhone3 = addEdit(fields, QStringLiteral("其它号码："), QStringLiteral("edtPhone3"), 20);
    tBirthday = new OptionalDateEdit(this);
    dateEdit(tBirthday, QStringLiteral("tBirthday"), QStringLiteral("出生年月"));
    tBirthday->setDate(QDate(1980, 1, 1));
    addRow(fields, QStringLiteral("出生年月："), tBirthday);
    // The age is derived from the birthday and read-only; serviceFromFields does not store it.
    edtOld = new TDataTypeEdit(dtInteger, this);
    edtOld->setObjectName(QStringLiteral("edtOld"));
    edtOld->setReadOnly(true);
    edtOld->setMaximumWidth(60);
    auto *years = new QLabel(QStringLiteral("岁"), this);
    addRow(fields, QString(), edtOld, years);
    // addRow has just set the accessible name from the empty caption, so the real one must be
    // given after it.
    edtOld->setAccessibleName(QStringLiteral("岁"));
    cmbCard = addChoice(fields, QStringLiteral("所持卡："), QStringLiteral("cmbCard"));
    edtCardNbr = addEdit(fields, QStringLiteral("所持卡号："), QStringLiteral("edtCardNbr"), 50);
    edtWorkUnit = addEdit(fields, QStringLiteral("单位:"), QStringLiteral("edtWorkUnit"), 100);
    edtWorkFunction = addEdit(fields, QStringLiteral("职务："), QStringLiteral("edtWorkFunction"), 30);
    edtFavourite = addEdit(fields, QStringLiteral("喜好："), QStringLiteral("edtFavourite"), 100);
    edtPost = addEdit(fields, QStringLiteral("邮编："), QStringLiteral("edtPost"), 10);
    edtCarNbr = addEdit(fields, QStringLiteral("车牌号："), QStringLiteral("edtCarNbr"), 20);
    cmbRecommend = addChoice(fields, QStringLiteral("客源："), QStringLiteral("cmbRecommend"));
    edtPecRecord = addEdit(fields, QStringLiteral("备注[重要信息]："), QStringLiteral("edtPecRecord"), 100);
    edtPecOneDay = addEdit(fields, QStringLiteral("记念日1："), QStringLiteral("edtPecOneDay"), 50);
    edtPecTwoDay = addEdit(fields, QStringLiteral("记念日2："), QStringLiteral("edtPecTwoDay"), 50);
    edtPecThreeDay = addEdit(fields, QStringLiteral("记念日3："), QStringLiteral("edtPecThreeDay"), 50);
    fields->setColumnMinimumWidth(1, 200);
}

// The wait window may be absent, hence the two checks. Input is switched off at the start and on
// again at the end, so an early return added between them would leave it off.
void TfrmSevice::FormCreate()
{
    Tfrmwait *wait = frmwait();
    if (wait) {
        wait->ShowWait();
        wait->SetInputEnabled(false);
    }
    cmbSex->Clear();
    cmbSex->AddKeyItem(QString(), QString());
    cmbSex->AddKeyItem(QStringLiteral("男"), StateCode::Male);
    cmbSex->AddKeyItem(QStringLiteral("女"), StateCode::Female);
    cmbSex->setCurrentIndex(0);
    fillChoices(cmbCard, LookupLists::ValidCards());
    fillChoices(cmbRecommend, LookupLists::Staff());
    // The starting birthday was set before dateChanged was connected, so the age has to be filled
    // in here.
    tBirthdayChange();
    listServices();
    if (wait) {
        wait->SetInputEnabled(true);
        wait->close();
    }
}

// Filling the grid can move its current row, which would make rowMoved load a customer unasked.
// Afterwards a row number may belong to someone else, so loadedRow goes back to 0, the title row,
// which matches no customer. loadedServId stays, since the fields still show that file.
void TfrmSevice::listServices()
{
    listing = true;
    TServiceInfoObj().ListServices(*SG_SERV);
    listing = false;
    loadedRow = 0;
}

bool TfrmSevice::rowMarked() const
{
    return !SG_SERV->isEmpty() && SG_SERV->HasSelectEd();
}

void TfrmSevice::tBirthdayChange()
{
    edtOld->setText(tBirthday->ageText());
}

// Collects what the fields show and stamps it with the current user and time. SERV_ID, CREATE_DATE
// and STATE are not set here: spbAddClick supplies all three, spbFixClick the number.
TService TfrmSevice::serviceFromFields() const
{
    TService s;
    s.SERV_NAME = edtName->text();
    s.SEX = cmbSex->SelectedKey();
    s.SERV_NBR = edtPhone->text();
    s.SERV_NBR2 = edtPhone2->text();
    s.SERV_NBR3 = edtPhone3->text();
    // Without a chosen date BIRTHDAY keeps its default, which is how loadRow later tells that
    // there is none.
    if (const std::optional<QDate> birthday = tBirthday->chosenDate())
        s.BIRTHDAY = QDateTime(*birthday, QTime(0, 0));
    s.PEC_ONE_DAY = edtPecOneDay->text();
    s.PEC_TWO_DAY = edtPecTwoDay->text();
    s.PEC_THREE_DAY = edtPecThreeDay->text();
    s.WORK_UNIT = edtWorkUnit->text();
    s.WORK_FUNCTION = edtWorkFunction->text();
    s.FAVOURITE = edtFavourite->text();
    // No card is written as 0, the value selectStoredKey reads back as none.
    s.CARD_ID = chosenKey(cmbCard).value_or(0);
    s.CARD_NBR = edtCardNbr->text();
    // Number and name are set together or not at all, so a name never goes without its
    // recommender.
    if (const std::optional<int> recommender = chosenKey(cmbRecommend)) {
        s.RECOMMEND_ID = *recommender;
        s.RECOMMEND_NAME = cmbRecommend->currentText();
    }
    s.MANAGER_ID = appState().UserId.toInt();
    s.STATE_TIME = appClock().now();
    s.DEPICTION = edtPecRecord->text();
    s.POST_NBR = edtPost->text();
    s.CAR_NBR = edtCarNbr->text();
    return s;
}

// The checks stop at the first gap with its own message. Any one of the three telephone numbers is
// enough.
void TfrmSevice::spbAddClick()
{
    if (edtName->text().isEmpty()) {
        appMessages().plain(QStringLiteral("请输入姓名！"));
        return;
    }
    if (!chosenKey(cmbSex)) {
        appMessages().plain(QStringLiteral("请选择姓别！"));
        return;
    }
    if (edtPhone->text().isEmpty() && edtPhone2->text().isEmpty() && edtPhone3->text().isEmpty()) {
        appMessages().plain(QStringLiteral("请输入联系电话！"));
        return;
    }
    TService service = serviceFromFields();
    // Both dates come from one reading of the clock, so a new file carries the same moment in
    // each.
    service.CREATE_DATE = service.STATE_TIME;
    service.STATE = StateCode::Valid;
    TServiceInfoObj services;
    TRecommendInfoObj links;
    // The number is taken under the write lock, and the recommender link names it directly
    // (phone numbers may repeat, so a lookup by phone could find someone else).
    const bool added = inTransaction([&] {
        const std::optional<int> servId = services.NextServId();
        if (!servId)
            return false;
        service.SERV_ID = *servId;
        if (!services.AddService(service))
            return false;
        // The link row is written just for a chosen recommender; a customer without one gets none.
        if (service.RECOMMEND_ID != 0) {
            TPRecommend link;
            link.SERV_ID = service.SERV_ID;
            link.RECOMMEND_ID = service.RECOMMEND_ID;
            link.CREATE_DATE = service.CREATE_DATE;
            link.STATE = StateCode::Valid;
            if (!links.AddRecommend(link))
                return false;
        }
        // The audit entry is the last step of the same work: if it cannot be written, the add
        // counts as failed.
        return AuditLog::Write(QStringLiteral("新增"), auditKeys(service.SERV_ID), auditText(service.SERV_NAME));
    });
    if (!added) {
        appMessages().plain(QStringLiteral("添加失败！"));
        return;
    }
    // The fields keep what was typed and now show the new customer's file.
    loadedServId = service.SERV_ID;
    loadedRecommendId = service.RECOMMEND_ID;
    listServices();
    appMessages().plain(QStringLiteral("添加成功！"));
}

void TfrmSevice::spbDelClick()
{
    // Both conditions are needed: a search can leave a loaded number behind with no row marked,
    // and a marked row alone does not prove that its file could be read.
    if (!rowMarked() || loadedServId == 0) {
        appMessages().plain(QStringLiteral("请选择要删除的客户！"));
        return;
    }
    const int servId = loadedServId;
    TServImageObj images;
    TServiceInfoObj services;
    // Photos and file go together; comments, links, reservations and bills stay.
    const QString name = edtName->text();
    if (!inTransaction([&] {
            // The && chain stops at the first failure, so the file is not deleted when its photos
            // could not be, and the audit entry is written after both.
            return images.DeletePhotosOfService(servId) && services.DeleteService(servId)
                && AuditLog::Write(QStringLiteral("删除"), auditKeys(servId), auditText(name));
        })) {
        appMessages().plain(QStringLiteral("删除失败！"));
        return;
    }
    // With the number at 0, modify and delete refuse until another row is loaded. The photo panel
    // is switched to 0 as well, so it no longer works on the deleted customer.
    loadedServId = 0;
    loadedRecommendId = 0;
    photoPanel->LoadPhotos(0);
    listServices();
}

void TfrmSevice::spbFixClick()
{
    if (!rowMarked() || loadedServId == 0) {
        appMessages().plain(QStringLiteral("请选择要修改的客户！"));
        return;
    }
    // Without a sex the file cannot be stored; the Part's only text for it is the failure.
    if (!chosenKey(cmbSex)) {
        appMessages().plain(QStringLiteral("修改失败！"));
        return;
    }
    TService service = serviceFromFields();
    service.SERV_ID = loadedServId;
    TServiceInfoObj services;
    TRecommendInfoObj links;
    TPRecommend link;
    // Filled in even when no recommender is chosen, because the delete branch below takes the link
    // too.
    link.SERV_ID = service.SERV_ID;
    link.RECOMMEND_ID = service.RECOMMEND_ID;
    link.CREATE_DATE = service.STATE_TIME;
    link.STATE = StateCode::Valid;
    const bool modified = inTransaction([&] {
        if (!services.UpdateService(service))
            return false;
        // loadedRecommendId tells the link code whom the customer had before. With 7 stored,
        // choosing 9 calls UpdateRecommend with a link to 9 and the old 7; choosing none calls
        // DeleteRecommend with the old 7.
        const bool linked = service.RECOMMEND_ID != 0 ? links.UpdateRecommend(link, loadedRecommendId)
                                                      : links.DeleteRecommend(link, loadedRecommendId);
        return linked && AuditLog::Write(QStringLiteral("修改"), auditKeys(service.SERV_ID), auditText(service.SERV_NAME));
    });
    if (!modified) {
        appMessages().plain(QStringLiteral("修改失败！"));
        return;
    }
    // Must follow each successful save: after a change from 7 to 9, a further change to 12 has to
    // name 9 as the old recommender. A failed save leaves it alone, as it should still match the
    // stored link.
    loadedRecommendId = service.RECOMMEND_ID;
    listServices();
    appMessages().plain(QStringLiteral("修改成功！"));
}

// Uses whatever the fields hold, including the file of a customer loaded earlier, so leftover text
// narrows the search. The birthday takes no part.
void TfrmSevice::spbFindClick()
{
    TServiceSearch search;
    search.name = edtName->text().trimmed();
    search.sex = cmbSex->SelectedKey();
    search.phone1 = edtPhone->text().trimmed();
    search.phone2 = edtPhone2->text().trimmed();
    search.phone3 = edtPhone3->text().trimmed();
    // Passed on as an optional, unlike in serviceFromFields, so that no choice stays distinct from
    // a card numbered 0.
    search.cardId = chosenKey(cmbCard);
    search.cardNbr = edtCardNbr->text();
    search.workUnit = edtWorkUnit->text();
    search.workFunction = edtWorkFunction->text();
    search.favourite = edtFavourite->text();
    search.postNbr = edtPost->text();
    search.carNbr = edtCarNbr->text();
    search.pecOneDay = edtPecOneDay->text();
    search.pecTwoDay = edtPecTwoDay->text();
    search.pecThreeDay = edtPecThreeDay->text();
    search.recommendId = chosenKey(cmbRecommend);
    search.depiction = edtPecRecord->text();
    // The same guard and reset as in listServices, for the same reasons: the search refills the
    // grid and renumbers its rows.
    listing = true;
    TServiceInfoObj().SearchServices(search, *SG_SERV);
    listing = false;
    loadedRow = 0;
}

// Leaves the birthday and the remembered numbers alone; loadRow sets them itself right after. In
// each box the kept entries go first and index 0 is selected last, because removing the current
// entry can move the selection.
void TfrmSevice::clearFields()
{
    for (QLineEdit *e : {edtName, edtPhone, edtPhone2, edtPhone3, edtCardNbr, edtWorkUnit, edtWorkFunction,
                         edtFavourite, edtPost, edtCarNbr, edtPecRecord, edtPecOneDay, edtPecTwoDay, edtPecThreeDay})
        e->clear();
    for (TComboKeyBox *box : {cmbSex, cmbCard, cmbRecommend}) {
        dropKeptEntries(box);
        box->setCurrentIndex(0);
    }
}

void TfrmSevice::loadRow(int row)
{
    const int servId = SG_SERV->GetCellByTitle(row, QStringLiteral("档案编号")).toInt();
    TService s;
    // Returning before anything is cleared keeps the fields and the remembered numbers together,
    // so a failed read leaves the earlier customer fully loaded.
    if (!TServiceInfoObj().GetService(servId, s))
        return;
    clearFields();
    edtName->setText(s.SERV_NAME.trimmed());
    cmbSex->SelectKey(s.SEX.trimmed() == StateCode::Male ? StateCode::Male : StateCode::Female);
    edtPhone->setText(s.SERV_NBR.trimmed());
    edtPhone2->setText(s.SERV_NBR2.trimmed());
    edtPhone3->setText(s.SERV_NBR3.trimmed());
    // A file without birthday shows none, and none is stored unless the user sets a date.
    tBirthday->setChosenDate(s.BIRTHDAY.isValid() ? std::optional(s.BIRTHDAY.date()) : std::nullopt);
    // QDateEdit sends no dateChanged when its date stays the same, so the age is refreshed
    // directly.
    tBirthdayChange();
    // The row supplies the text for a card the list no longer offers; for the recommender below,
    // the file itself carries the name.
    selectStoredKey(cmbCard, s.CARD_ID, SG_SERV->GetCellByTitle(row, QStringLiteral("所持卡")));
    edtCardNbr->setText(s.CARD_NBR);
    edtWorkUnit->setText(s.WORK_UNIT);
    edtWorkFunction->setText(s.WORK_FUNCTION);
    edtFavourite->setText(s.FAVOURITE);
    edtPost->setText(s.POST_NBR);
    edtCarNbr->setText(s.CAR_NBR);
    edtPecOneDay->setText(s.PEC_ONE_DAY);
    edtPecTwoDay->setText(s.PEC_TWO_DAY);
    edtPecThreeDay->setText(s.PEC_THREE_DAY);
    selectStoredKey(cmbRecommend, s.RECOMMEND_ID, s.RECOMMEND_NAME);
    edtPecRecord->setText(s.DEPICTION);
    // Set once the fields are filled, so the numbers that modify and delete use belong to the file
    // on show. loadedRow spares rowMoved a second load of the same row.
    loadedServId = s.SERV_ID;
    loadedRecommendId = s.RECOMMEND_ID;
    loadedRow = row;
    photoPanel->LoadPhotos(s.SERV_ID);
}

void TfrmSevice::SG_SERVClick(int col, int row)
{
    if (listing || SG_SERV->isEmpty() || row < 1 || row >= SG_SERV->RowCount())
        return;
    // A click can also take the mark off a row; then nothing is loaded and the fields stay. The
    // history link below works either way.
    if (rowMarked())
        loadRow(row);
    if (col == HistoryLinkColumn)
        openHistory(row);
}

// Serves the keyboard: moves while a mouse button is down are left to the click handler, and a row
// already loaded is not read again.
void TfrmSevice::rowMoved(int, int row)
{
    // A mouse press moves the current row too; its click loads it.
    if (listing || QApplication::mouseButtons() != Qt::NoButton || row == loadedRow)
        return;
    if (!SG_SERV->isEmpty() && row >= 1 && row < SG_SERV->RowCount() && rowMarked())
        loadRow(row);
}

void TfrmSevice::SG_SERVDblClick(int, int row)
{
    if (SG_SERV->isEmpty() || row < 1 || row >= SG_SERV->RowCount())
        return;
    // Flips the mark, so a double click can unmark a row as well as mark it.
    SG_SERV->SelectRow(row, !SG_SERV->IsRowSelected(row));
    // A newly marked row is the one modify and delete will act on: show it.
    if (rowMarked())
        loadRow(row);
}

// The history window is a local object parented to this form's window and ends with this method,
// so it serves one call.
void TfrmSevice::openHistory(int row)
{
    TfrmConsumeHistory history(window());
    history.ShowConsumeHistory(SG_SERV->GetCellByTitle(row, QStringLiteral("档案编号")).toInt());
}

void TfrmSevice::SpeedButton3Click()
{
    close();
}

void TfrmSevice::closeEvent(QCloseEvent *event)
{
    // Closing a widget does not by itself destroy it, so the panel is told to let go of its photos
    // here.
    photoPanel->ForgetPhotos();
    QWidget::closeEvent(event);
}
