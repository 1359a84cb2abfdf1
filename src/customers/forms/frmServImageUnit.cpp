/*
 * Shows one customer's photos and steps back and forth through them. Opening a customer, from
 * another window or by the choose button, puts the query into photos, and both step buttons work
 * on that same query. Closing the window drops it, so photos must be opened again before stepping
 * can go on.
 */
#include "frmServImageUnit.h"

#include "FormRegistry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmServImage)

using namespace CustomerForms;

TfrmServImage::TfrmServImage(QWidget *parent)
    : TCustomerWindow(parent)
{
    setObjectName(QStringLiteral("frmServImage"));
    setWindowTitle(QStringLiteral("客户相片"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowSystemMenuHint, true);
    resize(366, 522);

    imgServ = new TPhotoView(this);
    edtName = edit(this, QStringLiteral("edtName"), QStringLiteral("客户姓名"), 0, true);
    spbChooseServ = button(this, QStringLiteral("spbChooseServ"), QStringLiteral("选择客户&v"));
    spbNextPic = button(this, QStringLiteral("spbNextPic"), QStringLiteral("下一页&c"));
    spbPrePic = button(this, QStringLiteral("spbPrePic"), QStringLiteral("上一页&x"));
    SpeedButton3 = button(this, QStringLiteral("SpeedButton3"), QStringLiteral("退 出&z"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(label(this, QStringLiteral("客户姓名"), edtName));
    nameRow->addWidget(edtName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(spbChooseServ);
    buttons->addWidget(spbNextPic);
    buttons->addWidget(spbPrePic);
    buttons->addWidget(SpeedButton3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(imgServ, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmServImage::spbChooseServClick);
    connect(spbNextPic, &QPushButton::clicked, this, &TfrmServImage::spbNextPicClick);
    connect(spbPrePic, &QPushButton::clicked, this, &TfrmServImage::spbPrePicClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmServImage::SpeedButton3Click);
}

TfrmServImage::~TfrmServImage() = default;

// Replaces whatever query was open before. An empty optional and a query without rows are two
// cases: only the second puts up the no-photo text, while the first hands a null pointer to
// ShowPriorPhoto. On a query just opened, the step back brings up the first photo.
void TfrmServImage::openPhotos(int servId)
{
    TServImageObj images;
    photos = images.OpenPhotos(servId);
    if (photos && photos->isEmpty())
        imgServ->showText(TPhotoView::NoPhotoText);
    images.ShowPriorPhoto(photos ? &*photos : nullptr, *imgServ);
}

// Opens the photos before the window appears, so it comes up with its first picture.
void TfrmServImage::ShowPhotos(int servId)
{
    openPhotos(servId);
    showModally();
}

void TfrmServImage::spbChooseServClick()
{
    const std::optional<TChosenService> chosen = chooseCustomer(this);
    if (!chosen)
        return;
    edtName->setText(chosen->ServName);
    openPhotos(chosen->ServId);
}

void TfrmServImage::spbPrePicClick()
{
    // The object that does the stepping is a temporary; what this form keeps from one click to the
    // next is photos.
    TServImageObj().ShowPriorPhoto(photos ? &*photos : nullptr, *imgServ);
}

void TfrmServImage::spbNextPicClick()
{
    TServImageObj().ShowNextPhoto(photos ? &*photos : nullptr, *imgServ);
}

void TfrmServImage::SpeedButton3Click()
{
    close();
}

void TfrmServImage::closeEvent(QCloseEvent *event)
{
    // Released before the base class sees the event, so the query goes whatever the base decides.
    // PhotoQuery() returns null from here on.
    photos.reset();
    TCustomerWindow::closeEvent(event);
}
