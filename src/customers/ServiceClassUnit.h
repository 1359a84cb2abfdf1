#pragma once

#include "ResultGrid.h"
#include "f_Public.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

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

// What the customer file form searches by. Each filled value adds one condition, all joined by
// AND: texts that are empty and keys that are not set add none. "Contains" takes the text's own
// % and _ literally.
struct TServiceSearch {
    QString name;                   // SERV_NAME contains
    QString sex;                    // SEX equals the code
    QString phone1;                 // SERV_NBR equals
    QString phone2;                 // SERV_NBR2 equals
    QString phone3;                 // SERV_NBR3 equals
    std::optional<int> cardId;      // CARD_ID equals
    QString cardNbr;                // CARD_NBR equals
    QString workUnit;               // WORK_UNIT contains
    QString workFunction;           // WORK_FUNCTION contains
    QString favourite;              // FAVOURITE contains
    QString postNbr;                // POST_NBR equals
    QString carNbr;                 // CAR_NBR equals
    QString pecOneDay;              // PEC_ONE_DAY contains
    QString pecTwoDay;              // PEC_TWO_DAY contains
    QString pecThreeDay;            // PEC_THREE_DAY contains
    std::optional<int> recommendId; // RECOMMEND_ID equals
    QString depiction;              // DEPICTION contains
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
    // Many at once (an import): the same insert, prepared once.
    bool AddServices(const QList<TService> &services);
    // Rewrites everything but CREATE_DATE and STATE, which keep their stored values.
    bool UpdateService(const TService &service);
    // Only the file: photos, comments and recommender links stay.
    bool DeleteService(int servId);
    bool DeleteAllServices();
    // The highest customer number any row uses (customer files, reservations, consumption records,
    // comments, recommender links, photos), 0 when there is none. A new customer takes this plus
    // one, so a number is never reused and a new customer never inherits a deleted one's
    // history. Take it inside the transaction that writes the new file (the transaction holds
    // the write lock, so two desks cannot take the same number).
    std::optional<int> GetMaxServId();
    std::optional<int> NextServId();
    // Any customer, valid or not, with the number as first, second or third telephone number.
    std::optional<bool> ServiceExistsByPhone(const QString &phone);
    // The first valid customer with the number; `service` is left empty when nobody has it.
    // SEX receives the word ("男", "女", "未知"); phones, special days and a few others stay empty.
    // False when the statement failed.
    bool GetServiceByPhone(const QString &phone, TService &service);
    static void ClearService(TService &service);
    // The stored file of the customer number, whatever its state; `service` is left empty (SERV_ID
    // 0) when there is none. Dates the file does not know stay null. False when the statement failed.
    bool GetService(int servId, TService &service);
    // Every valid customer with his card's name, by customer number; the last column
    // ("查看消费情况") is a link. A grid on screen reads the list by window as it scrolls.
    bool ListServices(ResultGrid &grid);
    // The valid customers matching every filled value of `search`, in pinyin order of the names,
    // with the columns and link of ListServices.
    bool SearchServices(const TServiceSearch &search, ResultGrid &grid);
    // The customer picker's list: valid customers whose name contains namePart (% and _ taken
    // literally) and who have phone as one of their numbers; an empty value adds no condition.
    // Without conditions the list is in pinyin order of the names, read by window as it
    // scrolls; with them, by customer number.
    bool ListPickerServices(ResultGrid &grid, const QString &namePart, const QString &phone);
    // The hidden fields of ListPickerServices.
    static ColumnSet PickerHiddenFields();

    // The column list of the customer list, shared with searches of the customer file form:
    // "SELECT <ServiceListColumns> FROM SERVICE A LEFT JOIN CARD B ON A.CARD_ID = B.CARD_ID ...".
    static QString ServiceListColumns();
    static constexpr int ServiceListLinkColumn = 20;

private:
    TPublic sql;
    TService record;
};

// Whose comments a list shows.
enum class CommentScope { OneCustomer, Everybody };

// The customers' comments.
class TPCommentInfoObj {
public:
    // What SERV_COMMENT.DEPICTION holds.
    static constexpr int MaxCommentLength = 1000;

    TPCommentInfoObj();

    TPComment &Comment() { return record; }

    bool AddComment(const TPComment &comment);
    // Rewrites the text of the comment with the record's ROW_ID and SERV_ID.
    bool UpdateComment(const TPComment &comment);
    bool DeleteComment(int rowId, int servId);
    // OneCustomer: the customer's comments; Everybody: everybody's.
    // Ordered by time; the first field ("记录号") is hidden.
    bool ListComments(CommentScope scope, int servId, ResultGrid &grid);
    // The same within firstDay 00:00:00 .. lastDay 23:59:59.
    bool ListCommentsByDate(CommentScope scope, int servId, const QDate &firstDay, const QDate &lastDay,
                            ResultGrid &grid);

private:
    bool list(CommentScope scope, int servId, const QDate *firstDay, const QDate *lastDay, ResultGrid &grid);

    TPublic sql;
    TPComment record;
};

// The links between customers and their recommenders (staff members).
//
// A customer file names one recommender (SERVICE.RECOMMEND_ID); one link row mirrors it: the
// customer's oldest link to that staff member. Links that staff members add in "我的客户" live
// beside it and are never moved or removed by a change of the file. The file's previous
// recommender is passed in, so the customer form may call these before or after it rewrites the
// file, inside its one transaction.
class TRecommendInfoObj {
public:
    TRecommendInfoObj();

    TPRecommend &Recommend() { return record; }

    bool AddRecommend(const TPRecommend &link);
    // Points the link that mirrors the file's previous recommender at link.RECOMMEND_ID, or adds
    // a link when the file had no recommender or its link is gone. An empty CREATE_DATE or STATE
    // in `link` means now and "G0A".
    bool UpdateRecommend(const TPRecommend &link, int previousRecommendId);
    // Deletes the customer's links to link.RECOMMEND_ID. With recommender 0 (the file's
    // recommender cleared) it removes the link that mirrored the previous recommender instead.
    bool DeleteRecommend(const TPRecommend &link, int previousRecommendId);
    bool DeleteRecommendRow(int rowId);

private:
    // The ROW_ID of the customer's oldest link to the recommender; 0 when there is none.
    std::optional<int> mirroredLink(int servId, int recommendId);

    TPublic sql;
    TPRecommend record;
};
