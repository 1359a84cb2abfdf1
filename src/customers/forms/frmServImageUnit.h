#pragma once

#include "CustomerFormParts.h"

#include <optional>

class QLineEdit;
class QPushButton;

// The photo viewer: steps through one customer's photos.
//
// Public entry for other windows: create it by class name ("TfrmServImage") and call
//   QMetaObject::invokeMethod(form, "ShowPhotos", Q_ARG(int, servId));
// which opens that customer's photos, shows the first and shows the window modally; free it
// afterwards. As a working form of its own it starts empty; "选择客户&v" picks the customer.
class TfrmServImage : public TCustomerWindow {
    Q_OBJECT

public:
    explicit TfrmServImage(QWidget *parent = nullptr);
    ~TfrmServImage() override;

    TPhotoView *PhotoView() const { return imgServ; }
    const TPhotoQuery *PhotoQuery() const { return photos ? &*photos : nullptr; }

public slots:
    void ShowPhotos(int servId);
    void spbChooseServClick();
    void spbPrePicClick();
    void spbNextPicClick();
    void SpeedButton3Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openPhotos(int servId);

    TPhotoView *imgServ = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QPushButton *spbNextPic = nullptr;
    QPushButton *spbPrePic = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    std::optional<TPhotoQuery> photos;
};
