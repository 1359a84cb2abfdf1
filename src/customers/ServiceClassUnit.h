#pragma once

#include "f_Public.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class ResultGrid;

// One customer file: a row of SERVICE without its identity key, in the table's column order.
// An empty record has empty texts, zero numbers and null dates.
struct TService {
    int SERV_ID = 0;
    QString SERV_NAME;
    QString SEX; // "0" male, "1" female; GetServiceByPhone puts the word here instead
    QDateTime BIRTHDAY;
    QString PEC_ONE_DAY;
    QString PEC_TWO_DAY;
    QString PEC_THREE_DAY;
    QString ADDRESS;
    QString WORK_UNIT;
    QString WORK_FUNCTION;
    QString FAVOURITE;
    int CARD_ID = 0;
    QString CARD_NBR;
    int RECOMMEND_ID = 0;
    QString RECOMMEND_NAME;
    int MANAGER_ID = 0;
    QDateTime CREATE_DATE;
    QDateTime STATE_TIME;
    QString STATE;
    QString DEPICTION;
    QString POST_NBR;
    QString CAR_NBR;
    QString SERV_NBR;
    QString SERV_NBR2;
    QString SERV_NBR3;
};

// One customer comment: a row of SERV_COMMENT (ROW_ID is the identity, never inserted).
struct TPComment {
    int ROW_ID = 0;
    int SERV_ID = 0;
    QDateTime CREATE_DATE;
    QString DEPICTION;
};

// One link between a customer and the staff member who brought him: a row of SERV_RECOMMEND.
struct TPRecommend {
    int ROW_ID = 0;
    int SERV_ID = 0;
    int RECOMMEND_ID = 0; // VIP_MANAGER_TAB.VIP_MANAGER_ID
    QDateTime CREATE_DATE;
    QString STATE;
};

// The customer files.
class TServiceInfoObj {
public:
    TServiceInfoObj();

    // A record callers may fill and pass to the writing operations; they never read it themselves.
    TService &Service() { return record; }

    bool AddService(const TService &service);
    // Rewrites everything but CREATE_DATE and STATE, which keep their stored values.
    bool UpdateService(const TService &service);
    // Only the file: photos, comments and recommender links stay.
    bool DeleteService(int servId);
    bool DeleteAllServices();
    // The highest customer number, 0 for an empty table. The next number is this plus one; take
    // both inside the caller's transaction so that two saves cannot get the same number.
    int GetMaxServId();
    // Any customer, valid or not, with the number as first, second or third telephone number.
    bool ServiceExistsByPhone(const QString &phone);
    // The first valid customer with the number; `service` is left empty when nobody has it.
    // SEX receives the word ("男", "女", "未知"); phones, special days and a few others stay empty.
    void GetServiceByPhone(const QString &phone, TService &service);
    static void ClearService(TService &service);
    // Every valid customer with his card's name; the last column ("查看消费情况") is a link.
    void ListServices(ResultGrid &grid);

    // The column list of the customer list, shared with searches of the customer file form:
    // "SELECT <ServiceListColumns> FROM SERVICE A LEFT JOIN CARD B ON A.CARD_ID = B.CARD_ID ...".
    static QString ServiceListColumns();
    static constexpr int ServiceListLinkColumn = 20;

private:
    TPublic sql;
    TService record;
};

// The customers' comments.
class TPCommentInfoObj {
public:
    TPCommentInfoObj();

    TPComment &Comment() { return record; }

    bool AddComment(const TPComment &comment);
    // Rewrites the text of the comment with the record's ROW_ID and SERV_ID.
    bool UpdateComment(const TPComment &comment);
    bool DeleteComment(const QString &rowId, const QString &servId);
    // filterFlag "0" (trimmed): the one customer's comments; anything else: everybody's.
    // Ordered by time; the first field ("记录号") is hidden.
    void ListComments(const QString &filterFlag, const QString &servId, ResultGrid &grid);
    // The same within firstDay 00:00:00 .. lastDay 23:59:59.
    void ListCommentsByDate(const QString &filterFlag, const QString &servId, const QDate &firstDay,
                            const QDate &lastDay, ResultGrid &grid);

private:
    void list(const QString &filterFlag, const QString &servId, const QDate *firstDay,
              const QDate *lastDay, ResultGrid &grid);

    TPublic sql;
    TPComment record;
};

// The links between customers and their recommenders (staff members).
//
// A customer file names one recommender (SERVICE.RECOMMEND_ID); one link row mirrors it: the
// customer's oldest link to that staff member. Links that staff members add in "我的客户" live
// beside it and are never moved or removed by a change of the file.
class TRecommendInfoObj {
public:
    TRecommendInfoObj();

    TPRecommend &Recommend() { return record; }

    bool AddRecommend(const TPRecommend &link);
    // Points the link that mirrors the file's recommender at link.RECOMMEND_ID, or adds a link
    // when the file had no recommender or its link is gone. The file's recommender is read from
    // SERVICE, so call this before UpdateService writes the new one, in the same transaction.
    // An empty CREATE_DATE or STATE in `link` means now and "G0A".
    bool UpdateRecommend(const TPRecommend &link);
    // Deletes the customer's links to link.RECOMMEND_ID. With recommender 0 (the file's
    // recommender cleared) it removes the link that mirrors the file's recommender instead; as
    // with UpdateRecommend, call it before UpdateService.
    bool DeleteRecommend(const TPRecommend &link);
    bool DeleteRecommendRow(const QString &rowId);

private:
    // The stored file's recommender and the ROW_ID of the link mirroring it (0 when the file
    // has no recommender or the link is gone); false when the statement failed.
    bool mirroredLink(int servId, int &rowId, int &recommendId);

    TPublic sql;
    TPRecommend record;
};
