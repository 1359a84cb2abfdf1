/*
 * Reads picture files, stores them in SERV_PHOTO and steps through one customer's photos.
 * OpenPhotos copies the row numbers and types into a TPhotoQuery that stands before the first
 * photo; ShowNextPhoto and ShowPriorPhoto move its position, and showCurrent then fetches that one
 * row's bytes and passes them to the surface. All statements share one sql object, which works
 * because the list is copied out before the next statement runs.
 */
#include "ServImageClassUnit.h"

#include "AppState.h"
#include "Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

int TPhotoQuery::currentRowId() const
{
    // Both ends are checked because a fresh query stands at -1; the 0 returned then is what
    // DeletePhoto takes as nothing to delete.
    return m_position >= 0 && m_position < count() ? m_rows.at(m_position).rowId : 0;
}

FileDialogSettings TServImageObj::PhotoFileDialog()
{
    FileDialogSettings settings;
    settings.title = QStringLiteral("选择相片");
    settings.filter = QStringLiteral("All (*.bmp *.jpg *.jpeg *.ico *.emf *.WMF *.png)");
    return settings;
}

QString TServImageObj::ChoosePhotoFile(FileChooser &chooser)
{
    return chooser.openFileName(PhotoFileDialog());
}

QString TServImageObj::TypeOfFile(const QString &fileName)
{
    // Only the part after the last dot counts: "room.old.jpg" gives "jpg", and a name without a
    // dot gives an empty type.
    return QFileInfo(fileName).suffix();
}

PhotoKind TServImageObj::KindOfType(const QString &type)
{
    // Case is significant in these comparisons, so "BMP" ends as NotShown although "bmp" is a
    // bitmap.
    if (type == QLatin1String("bmp"))
        return PhotoKind::Bitmap;
    if (type == QLatin1String("ico"))
        return PhotoKind::Icon;
    if (type == QLatin1String("emf") || type == QLatin1String("WMF"))
        return PhotoKind::Metafile;
    if (type == QLatin1String("jpg") || type == QLatin1String("JPG") || type == QLatin1String("jpeg"))
        return PhotoKind::Jpeg;
    if (type == QLatin1String("png") || type == QLatin1String("PNG"))
        return PhotoKind::Png;
    return PhotoKind::NotShown;
}

std::optional<TServPhoto> TServImageObj::LoadPhotoFile(int servId, const QString &fileName)
{
    QFile file(fileName);
    QByteArray bytes;
    // The size is tested first, so an oversized file is never opened. A missing file has size 0,
    // passes this test and fails at open.
    bool read = file.size() <= MaxPhotoBytes && file.open(QIODevice::ReadOnly);
    if (read) {
        // Asks for one byte more than the limit of 10,485,760, so a file that grew after the size
        // check shows up as 10,485,761 bytes and is refused instead of being cut short.
        bytes = file.read(MaxPhotoBytes + 1);
        read = file.error() == QFileDevice::NoError && bytes.size() <= MaxPhotoBytes;
    }
    if (!read) {
        appMessages().plain(QStringLiteral("加载图片失败,请确认文件:") + fileName + QStringLiteral("是否正处于打开状态!"));
        return std::nullopt;
    }
    // ROW_ID stays 0 here, and AddPhoto does not send it; the database numbers the row.
    TServPhoto photo;
    photo.SERV_ID = servId;
    photo.PHOTO = bytes;
    photo.TYPE = TypeOfFile(fileName);
    return photo;
}

bool TServImageObj::AddPhoto(const TServPhoto &photo)
{
    return sql.ExecSQL(QStringLiteral("INSERT INTO SERV_PHOTO (SERV_ID, PHOTO, TYPE) VALUES (:servId, :photo, :type)"),
                       {{QStringLiteral("servId"), photo.SERV_ID},
                        {QStringLiteral("photo"), photo.PHOTO},
                        {QStringLiteral("type"), photo.TYPE}});
}

bool TServImageObj::DeletePhoto(const TPhotoQuery &query)
{
    const int rowId = query.currentRowId();
    if (rowId == 0)
        return true;
    // The query is left unchanged and still lists the deleted row, so the photos must be reopened
    // to get a current list and count.
    return sql.ExecSQL(QStringLiteral("DELETE FROM SERV_PHOTO WHERE ROW_ID = :rowId"),
                       {{QStringLiteral("rowId"), rowId}});
}

bool TServImageObj::DeletePhotosOfService(int servId)
{
    return sql.ExecSQL(QStringLiteral("DELETE FROM SERV_PHOTO WHERE SERV_ID = :servId"),
                       {{QStringLiteral("servId"), servId}});
}

std::optional<TPhotoQuery> TServImageObj::OpenPhotos(int servId)
{
    if (!sql.OpenQuery(QStringLiteral("SELECT ROW_ID, TYPE FROM SERV_PHOTO WHERE SERV_ID = :servId ORDER BY ROW_ID"),
                       {{QStringLiteral("servId"), servId}}))
        return std::nullopt;
    TPhotoQuery query;
    query.m_servId = servId;
    QSqlQuery &q = sql.Query();
    while (q.next())
        query.m_rows.append({q.value(QStringLiteral("ROW_ID")).toInt(), q.value(QStringLiteral("TYPE")).toString()});
    return query;
}

void TServImageObj::ShowNextPhoto(TPhotoQuery *query, PhotoSurface &picture)
{
    if (!query || query->isEmpty())
        return;
    // With three photos the position goes from -1 to 0, and from 2 it stays at 2. The empty check
    // above is needed because the upper bound would otherwise be -1, below the lower one.
    query->m_position = qBound(0, query->m_position + 1, query->count() - 1);
    showCurrent(*query, picture);
}

void TServImageObj::ShowPriorPhoto(TPhotoQuery *query, PhotoSurface &picture)
{
    if (!query || query->isEmpty())
        return;
    // From -1 this computes -2 and is raised to 0, so a fresh query shows its first photo. The
    // position changes even if showCurrent then finds no row.
    query->m_position = qBound(0, query->m_position - 1, query->count() - 1);
    showCurrent(*query, picture);
}

void TServImageObj::showCurrent(const TPhotoQuery &query, PhotoSurface &picture)
{
    const int rowId = query.currentRowId();
    if (!sql.OpenQuery(QStringLiteral("SELECT ROW_ID, SERV_ID, PHOTO, TYPE FROM SERV_PHOTO WHERE ROW_ID = :rowId"),
                       {{QStringLiteral("rowId"), rowId}}))
        return;
    QSqlQuery &q = sql.Query();
    // Another desk may have deleted it since the query was opened.
    if (!q.next())
        return;
    TServPhoto photo;
    photo.ROW_ID = q.value(QStringLiteral("ROW_ID")).toInt();
    photo.SERV_ID = q.value(QStringLiteral("SERV_ID")).toInt();
    photo.PHOTO = q.value(QStringLiteral("PHOTO")).toByteArray();
    photo.TYPE = q.value(QStringLiteral("TYPE")).toString();
    picture.showPhoto(photo);
    sql.ResetQuery(); // a photo of up to 10 MB is not kept twice
}
