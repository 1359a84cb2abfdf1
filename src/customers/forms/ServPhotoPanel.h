#pragma once

#include "ServImageClassUnit.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class TPhotoView;

// The photo panel of the customer file form: a 25-pixel row of buttons that, expanded, also
// shows the picture area. It shows the photos of one customer (the one last loaded into the
// form's fields) and adds and deletes that customer's photos, whatever row the list shows now.
class TServPhotoPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int ButtonRowHeight = 25;

    // rowMarked says whether the customer list has a marked row (adding and deleting need one).
    explicit TServPhotoPanel(std::function<bool()> rowMarked, QWidget *parent = nullptr);
    ~TServPhotoPanel() override;

    // Opens the customer's photos and shows the first; 0 closes them and empties the area.
    void LoadPhotos(int servId);
    // Forgets the photo query (the form closes).
    void ForgetPhotos();

    bool isExpanded() const { return expanded; }
    TPhotoView *PhotoView() const { return imgServ; }
    const TPhotoQuery *PhotoQuery() const { return photos ? &*photos : nullptr; }
    QString ChosenFile() const { return chosenFile; }

public slots:
    void spbMinClick();
    void spbMaxClick();
    void spbAddPicClick();
    void spbCancelImageClick();
    void spbOkImageClick();
    void spbDelPicClick();
    void spbPrePicClick();
    void spbNextPicClick();

signals:
    // The panel was expanded (the list should hide) or collapsed (the list shows again).
    void expandedChanged(bool expanded);

private:
    void setExpanded(bool on);
    QPushButton *addButton(const QString &name, const QString &caption, void (TServPhotoPanel::*slot)());

    std::function<bool()> rowMarked;
    QWidget *buttonRow = nullptr;
    TPhotoView *imgServ = nullptr;
    std::optional<TPhotoQuery> photos;
    QString chosenFile;
    bool expanded = false;
};
