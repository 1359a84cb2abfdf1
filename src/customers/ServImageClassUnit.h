#pragma once

#include "FileChooser.h"
#include "f_Public.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One stored picture of a customer: a row of SERV_PHOTO. PHOTO holds the file's bytes unchanged,
// TYPE the file's extension without the dot, in the letter case of the file name.
struct TServPhoto {
    int ROW_ID = 0;
    int SERV_ID = 0;
    QByteArray PHOTO;
    QString TYPE;
};

// How a picture is shown. Decided by the stored TYPE exactly as written, letter case included:
// "jpg" and "JPG" are JPEG images, "JPEG" is not shown.
enum class PhotoKind { Bitmap, Icon, Metafile, Jpeg, Png, NotShown };

// One customer's photos, stepped through one at a time. It holds the numbers and types only;
// the bytes of the photo to show are read when the query moves onto it.
class TPhotoQuery {
public:
    int servId() const { return m_servId; }
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // -1 before the first photo, count() past the last, otherwise the photo it stands on.
    int position() const { return m_position; }
    // The ROW_ID of the photo it stands on; 0 when it stands on none.
    int currentRowId() const;

private:
    friend class TServImageObj;
    struct Row {
        int rowId;
        QString type;
    };
    int m_servId = 0;
    QList<Row> m_rows;
    int m_position = -1;
};

// Where a form shows a photo (its picture control).
class PhotoSurface {
public:
    virtual ~PhotoSurface() = default;
    virtual void showPhoto(const TServPhoto &photo) = 0;
};

// The customers' photos: stores, deletes, opens and steps through them. Each operation runs its
// own short-lived statement.
class TServImageObj {
public:
    // Larger files are refused: a photo is read whole into memory each time it is shown.
    static constexpr qint64 MaxPhotoBytes = 10 * 1024 * 1024;

    // The open dialog's settings: the picture types a person may pick.
    static FileDialogSettings PhotoFileDialog();
    // The chosen file name; empty when the dialog was cancelled.
    static QString ChoosePhotoFile(FileChooser &chooser);
    // The file's extension without its dot, as the file name writes it ("PHOTO.JPG" -> "JPG").
    static QString TypeOfFile(const QString &fileName);
    static PhotoKind KindOfType(const QString &type);

    // Reads a picture file for the customer. A file that cannot be read or is larger than
    // MaxPhotoBytes gives "加载图片失败,请确认文件:<name>是否正处于打开状态!" and nothing.
    // Reads before any transaction begins, so no box waits while the write lock is held.
    std::optional<TServPhoto> LoadPhotoFile(int servId, const QString &fileName);
    bool AddPhoto(const TServPhoto &photo);
    // Deletes the photo the query stands on; true and nothing deleted when it stands on none.
    bool DeletePhoto(const TPhotoQuery &query);
    bool DeletePhotosOfService(int servId);
    // The customer's photos in the order they were stored, standing before the first.
    std::optional<TPhotoQuery> OpenPhotos(int servId);
    // Moves to the next photo (staying on the last one) and shows it; with no query or no photo,
    // nothing happens.
    void ShowNextPhoto(TPhotoQuery *query, PhotoSurface &picture);
    // Moves to the previous photo (staying on the first; a fresh query moves to the first) and
    // shows it.
    void ShowPriorPhoto(TPhotoQuery *query, PhotoSurface &picture);

private:
    void showCurrent(const TPhotoQuery &query, PhotoSurface &picture);

    TPublic sql;
};
