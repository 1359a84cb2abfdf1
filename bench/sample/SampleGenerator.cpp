/*
 * Fills a freshly provisioned database with a restaurant's made-up past, step by step in one pass.
 * Staff, cards, rooms, menu and customers are inserted first and also kept in memory, because the
 * history then draws from those lists to build its reservations, bills and payments without
 * reading anything back. For each day and slot the parties are planned, their reservations
 * written, and those who have come are grouped into accounts with bill lines. Nearly all choices
 * come from one seeded generator, so adding, dropping or reordering a draw changes the rows that
 * follow. A step that fails returns false and leaves its reason in a shared field.
 */
#include "SampleGenerator.h"

#include "Dialect.h"

#include "Pinyin.h"

#include "DbDates.h"
#include "StateCodes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace {

const QStringList Surnames = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何",
    "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "肖", "田",
    "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏", "魏", "吕", "丁", "任", "沈"};
const QString GivenChars = QStringLiteral(
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂英华建国志红玉文辉鹏飞云峰宇浩然子涵欣怡思雨"
    "晨阳俊杰佳琪梓萱嘉诚雅婷博文天佑慧敏晓东海波春梅秋菊冬雪金凤银龙玉兰永强德明");
// The draws in addCustomers use fixed counts: ten districts and eight each of streets, workplaces
// and positions. Shortening one of these lists without changing its count there would index past
// the end.
const QStringList Districts = {"东城区", "西城区", "朝阳区", "海淀区", "丰台区", "天河区", "越秀区", "南山区", "福田区", "浦东新区"};
const QStringList Streets = {"人民路", "解放路", "中山路", "建设路", "和平路", "新华路", "文化路", "长江路"};
const QStringList Workplaces = {"市第一医院", "华南贸易公司", "城建集团", "实验中学", "农商银行", "电力公司", "科技园管委会", "律师事务所"};
const QStringList Positions = {"经理", "主任", "工程师", "教师", "会计", "医生", "总监", "职员"};

// One of the units is drawn for each dish. The discountable flag ends up in the dish's FEE_FLAG
// and later decides whether a customer's card lowers the price of a bill line.
struct MenuGroup {
    const char *name;
    std::vector<const char *> subgroups;
    std::vector<const char *> unit;
    bool discountable;
};

// The position in this list matters: it gives the group's id (position plus one), and addMenu
// picks out positions 2 and 6, seafood and alcohol, for higher prices. Inserting a group earlier
// shifts both.
const std::vector<MenuGroup> MenuGroups = {
    {"凉菜", {"素凉菜", "荤凉菜", "卤味", "沙拉"}, {"份", "例"}, true},
    {"热菜", {"川菜", "粤菜", "湘菜", "家常菜"}, {"份", "例"}, true},
    {"海鲜", {"鱼类", "虾蟹", "贝类", "刺身"}, {"斤", "份", "只"}, true},
    {"汤羹", {"炖汤", "羹类", "煲汤", "素汤"}, {"份", "例"}, true},
    {"主食", {"米饭", "面条", "饺子", "饼类"}, {"份", "碗"}, true},
    {"点心", {"蒸点", "煎点", "甜品", "糕点"}, {"笼", "份"}, true},
    {"酒水", {"白酒", "红酒", "啤酒", "黄酒"}, {"瓶", "支"}, false},
    {"饮料", {"果汁", "茶饮", "碳酸饮料", "咖啡"}, {"杯", "瓶", "扎"}, false},
    {"烟草", {"国产烟", "进口烟", "雪茄", "其他"}, {"包", "支"}, false},
    {"水果", {"时令水果", "果盘", "进口水果", "干果"}, {"份", "盘"}, true},
};
const QStringList DishWords = {"清蒸", "红烧", "干煸", "椒盐", "蒜蓉", "香辣", "糖醋", "白灼", "酱爆", "铁板",
                               "啫啫", "水煮", "麻辣", "黑椒", "葱油", "秘制", "特色", "家乡", "古法", "招牌"};
const QStringList DishNouns = {"鲈鱼", "排骨", "牛肉", "鸡翅", "豆腐", "茄子", "虾仁", "鸭", "羊排", "蹄髈",
                               "菜心", "土豆", "鱿鱼", "花蛤", "扇贝", "肥牛", "里脊", "鸡", "猪肚", "腰花",
                               "黄鱼", "带鱼", "蘑菇", "笋", "莲藕"};

double roundMoney(double value)
{
    // With the default rounding mode a half goes to the even neighbour: 12.5 becomes 12 and 13.5
    // becomes 14.
    return std::nearbyint(value);
}

} // namespace

// Members are initialised in the order the class declares them, so opts has to be declared before
// today, rng and dayRng, which read it. The second generator has a seed of its own, so the draws
// for special days do not shift the main sequence.
SampleGenerator::SampleGenerator(QSqlDatabase database, SampleOptions options)
    : db(std::move(database))
    , opts(std::move(options))
    , today(opts.now.date())
    , rng(opts.seed)
    , dayRng(opts.seed ^ 0x5eda7e5u)
{
}

QDateTime SampleGenerator::notAfterNow(const QDateTime &when)
{
    return std::min(when, opts.now);
}

void SampleGenerator::tell(const QString &line) const
{
    if (opts.progress)
        opts.progress(line);
}

// Ends the running transaction and opens the next at once, since the final commit or rollback in
// run needs an open one. What is committed here stays in the database even if a later step fails.
bool SampleGenerator::commitAndContinue()
{
    if (db.commit() && db.transaction())
        return true;
    failure = db.lastError().text();
    return false;
}

// Builds one placeholder per column, so three columns give VALUES (?,?,?). The query is returned
// even when preparing fails; the reason is then only in failure.
QSqlQuery SampleGenerator::prepareInsert(const QString &table, const QStringList &columns)
{
    QSqlQuery query(db);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // Table and column names are this program's own constants.
    if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        failure = query.lastError().text();
    return query;
}

// The values must come in the column order given to prepareInsert, one for each column. The same
// query is reused row after row, so a value left out would not be bound anew.
bool SampleGenerator::insertRow(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (query.exec())
        return true;
    failure = query.lastError().text();
    return false;
}

// Eleven digits: one of the twenty prefixes and eight random digits. Nothing checks for repeats,
// so two customers may share a number.
QString SampleGenerator::phoneNumber()
{
    static const char *prefixes[] = {"130", "131", "133", "135", "136", "137", "138", "139", "150", "151",
                                     "152", "158", "159", "176", "177", "180", "186", "187", "188", "189"};
    QString number = QString::fromLatin1(prefixes[pick(20)]);
    for (int i = 0; i < 8; ++i)
        number.append(QChar('0' + pick(10)));
    return number;
}

// Gives an empty text, or an occasion with a date in one of three written forms: "孩子生日
// 1999-03-08", "孩子生日 3月8日" or "1999年3月8日孩子生日". All draws use dayRng.
QString SampleGenerator::specialDay(double probability)
{
    if (!std::bernoulli_distribution(probability)(dayRng))
        return QString();
    static const QStringList occasions{QStringLiteral("结婚纪念日"), QStringLiteral("公司成立"),
                                       QStringLiteral("孩子生日"), QStringLiteral("父亲生日"), QStringLiteral("母亲生日")};
    const auto draw = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(dayRng); };
    // Days stop at 28 so that every month and year gives a valid date; the years run from 1985 to
    // 2022.
    const QDate day(1985 + draw(38), 1 + draw(12), 1 + draw(28));
    const QString occasion = occasions.at(draw(int(occasions.size())));
    switch (draw(3)) {
    case 0: return occasion + QLatin1Char(' ') + day.toString(QStringLiteral("yyyy-MM-dd"));
    case 1: return occasion + QStringLiteral(" %1月%2日").arg(day.month()).arg(day.day());
    default: return day.toString(QStringLiteral("yyyy年M月d日")) + occasion;
    }
}

QString SampleGenerator::personName()
{
    QString name = Surnames.at(pick(int(Surnames.size())));
    const int given = chance(0.7) ? 2 : 1;
    for (int i = 0; i < given; ++i)
        name.append(GivenChars.at(pick(int(GivenChars.size()))));
    return name;
}

bool SampleGenerator::run(QString *error)
{
    // Nothing of a sample matters until it is complete (the engine's loading settings).
    for (const QString &statement : Dialect::current().bulkLoadStatements())
        QSqlQuery(db).exec(statement);
    // The order is fixed by what each step reads: addHistory needs the staff, card rates, payment
    // methods, rooms, dishes and customers collected before it, and addCalls needs the customers.
    // The chain stops at the first step that fails.
    const bool ok = db.transaction() && addStaffAndSettings() && addRooms() && addMenu()
        && addCustomers() && addHistory() && addCalls() && db.commit();
    // The rollback undoes only the transaction still open; years that addHistory has already
    // committed remain. When failure is empty, no step left a reason, so the connection's own
    // error is reported.
    if (!ok) {
        db.rollback();
        if (error)
            *error = failure.isEmpty() ? db.lastError().text() : failure;
    }
    return ok;
}

bool SampleGenerator::addStaffAndSettings()
{
    // Thirty days before the first day of history, so that master data is older than any
    // reservation. For one year up to 2024-05-31 the history starts on 2023-05-31 and this is
    // 2023-05-01.
    const QString created = DbDates::dateTime(QDateTime(today.addYears(-int(opts.years)).addDays(-30), QTime(9, 0)));
    QSqlQuery department = prepareInsert("VIP_DEPARTMENT", {"CODE", "DEPNAME", "PERCODE"});
    const QStringList departments = {"前厅部", "餐饮部", "财务部"};
    for (int i = 0; i < departments.size(); ++i)
        if (!insertRow(department, {QString("00000%1").arg(i + 2), departments.at(i), "000001"}))
            return false;
    // These rows carry no id, yet the members below refer to levels 1 to 4. That relies on the
    // table numbering them from 1 in this order.
    QSqlQuery level = prepareInsert("VIP_MANAGER_LEVE", {"LEVE_NAME", "STATE"});
    for (const char *name : {"经理", "领班", "服务员", "收银员"})
        if (!insertRow(level, {QString::fromUtf8(name), StateCode::Valid}))
            return false;
    QSqlQuery member = prepareInsert("VIP_MANAGER_TAB", {"VIP_MANAGER_ID", "VIP_MANAGER_USERID", "VIP_MANAGER_NAME",
                                                         "VIP_MANAGER_TYPE", "VIP_MANAGER_PASSWORD_CRYPT", "LEVE_ID",
                                                         "LEVE_LEARD", "PERCODE"});
    // Levels rotate by four and departments by three. The LEVE_LEARD flag is set for i = 0, 8 and
    // 16, who all have level 1 and fall into departments 000002, 000004 and 000003, so each
    // department gets exactly one.
    for (int i = 0; i < 24; ++i) {
        const int id = i + 2; // 1 is the administrator of the first start
        Staff person{id, personName()};
        staff.push_back(person);
        if (!insertRow(member, {id, QString("s%1").arg(id), person.name, "B", QString(), 1 + i % 4,
                                i % 8 == 0 ? 1 : 0, QString("00000%1").arg(2 + i % 3)}))
            return false;
    }
    QSqlQuery card = prepareInsert("CARD", {"CARD_ID", "CARD_NAME", "CREATE_DATE", "STATE"});
    // Entry 0 stands for "no card", which lets a customer's card id index this list directly. A
    // rate is the share still paid: 0.9 takes a tenth off.
    cardRates = {0.0};
    const std::vector<std::pair<const char *, double>> cards = {{"银卡", 0.95}, {"金卡", 0.9}, {"白金卡", 0.85}, {"钻石卡", 0.8}};
    for (size_t i = 0; i < cards.size(); ++i) {
        cardRates.push_back(cards[i].second);
        if (!insertRow(card, {int(i + 1), QString::fromUtf8(cards[i].first), created, StateCode::Valid}))
            return false;
    }
    QSqlQuery pay = prepareInsert("PAY_METHOD", {"PAY_METHOD", "PAY_METHOD_NAME", "CREATE_DATE", "STATE"});
    // The sixth method is stored as invalid. It still enters payMethods, but addAccount draws from
    // the first five only, so no payment uses it; a new method has to respect that split.
    const QStringList payNames = {"现金", "银行卡", "微信支付", "支付宝", "挂账", "支票"};
    for (int i = 0; i < payNames.size(); ++i) {
        payMethods.push_back(i + 1);
        if (!insertRow(pay, {i + 1, payNames.at(i), created, i == 5 ? StateCode::Invalid : StateCode::Valid}))
            return false;
    }
    QSqlQuery method = prepareInsert("DO_METHOD", {"DO_METHOD", "DO_METHOD_NAME", "PAY_TYPE", "CREATE_DATE", "STATE"});
    // addAccount picks from these by position (0 charged, 1 free, 2 refund), so their order must
    // stay.
    orderMethods = {{1, "正常", StateCode::Charged}, {2, "赠送", StateCode::FreeOfCharge}, {3, "退菜", StateCode::Refund}};
    for (const OrderMethod &m : orderMethods)
        if (!insertRow(method, {m.id, m.name, m.payType, created, StateCode::Valid}))
            return false;
    return true;
}

bool SampleGenerator::addRooms()
{
    const QString created = DbDates::dateTime(QDateTime(today.addYears(-int(opts.years)).addDays(-30), QTime(9, 0)));
    const std::vector<std::tuple<const char *, const char *, double, int>> types = {
        {"大厅散台", "A", 0, 4}, {"小包间", "B", 100, 6}, {"中包间", "C", 200, 10},
        {"大包间", "D", 300, 14}, {"豪华包间", "E", 500, 20}, {"宴会厅", "F", 1000, 40}};
    QSqlQuery type = prepareInsert("ROOM_TYPE", {"ROOM_TYPE_ID", "ROOM_TYPE_NAME", "CREATE_DATE", "STATE"});
    QSqlQuery room = prepareInsert("ROOM", {"ROOM_ID", "ROOM_NAME", "ROOM_TYPE_ID", "COMPACITY", "CREATE_DATE", "STATE", "USE_STATE"});
    for (size_t t = 0; t < types.size(); ++t)
        if (!insertRow(type, {int(t + 1), QString::fromUtf8(std::get<0>(types[t])), created, StateCode::Valid}))
            return false;
    for (int i = 0; i < opts.rooms; ++i) {
        // Spreads the rooms evenly over the six types in rising order. With 30 rooms each type
        // gets five, and i = 5 gives 5 * 6 / 30 = 1, room B106. With only 3 rooms the types are 0,
        // 2 and 4.
        const size_t t = size_t(i) * types.size() / size_t(opts.rooms);
        const QString name = QString::fromUtf8(std::get<1>(types[t])) + QString::number(101 + i).rightJustified(3, '0');
        // A room's id is its index here plus one. Parties and roomStates refer to rooms by this
        // index.
        rooms.push_back({i + 1, name, int(t + 1), std::get<2>(types[t])});
        if (!insertRow(room, {i + 1, name, int(t + 1), std::get<3>(types[t]), created, StateCode::Valid, StateCode::RoomFree}))
            return false;
    }
    return true;
}

bool SampleGenerator::addMenu()
{
    const QString created = DbDates::dateTime(QDateTime(today.addYears(-int(opts.years)).addDays(-30), QTime(9, 0)));
    QSqlQuery group = prepareInsert("RESOURCE_GROUP", {"RESOURCE_GROUP_ID", "GROUP_NAME", "CREATE_DATE", "STATE"});
    QSqlQuery subgroup = prepareInsert("RESOUCE_GROUP_NEXT", {"RESOURCE_GROUP_NEXT_ID", "RESOURCE_GROUP_ID", "GROUP_NEXT_NAME", "CREATE_DATE", "STATE"});
    QSqlQuery item = prepareInsert("RESOURCE", {"RESOURCE_ID", "RESOURCE_NAME", "UNIT", "UNIT_CHARGE", "RESOURCE_GROUP_ID",
                                                "CREATE_DATE", "STATE_TIME", "STATE", "FEE_FLAG", "CB_CHARGE", "QUICK_KEY"});
    // Every pairing of a cooking word and an ingredient, each used at most once per subgroup;
    // the subgroup's first character ends the name, so names rarely repeat across the menu.
    std::vector<QString> dishes;
    for (const QString &word : DishWords)
        for (const QString &noun : DishNouns)
            dishes.push_back(word + noun);
    QSet<QString> names;
    QHash<QString, int> keysUsed; // quick keys are looked up without case
    // Counts on across all groups, because subgroup ids are unique in the whole menu and do not
    // restart within a group.
    int subgroupId = 0;
    for (size_t g = 0; g < MenuGroups.size(); ++g) {
        const MenuGroup &menuGroup = MenuGroups[g];
        if (!insertRow(group, {int(g + 1), QString::fromUtf8(menuGroup.name), created, StateCode::Valid}))
            return false;
        for (const char *subName : menuGroup.subgroups) {
            ++subgroupId;
            if (!insertRow(subgroup, {subgroupId, int(g + 1), QString::fromUtf8(subName), created, StateCode::Valid}))
                return false;
            std::shuffle(dishes.begin(), dishes.end(), rng);
            size_t next = 0;
            for (int k = 0; k < 50; ++k) {
                const int id = int(items.size()) + 1;
                QString name;
                // Skips names another subgroup has taken: 素凉菜 and 素汤 both end their names in 素.
                // The index wraps round the 500 pairings, and the limit of two rounds keeps the
                // loop from running forever if no free name were left.
                do
                    name = dishes[next++ % dishes.size()] + QString::fromUtf8(subName).left(1);
                while (names.contains(name) && next < 2 * dishes.size());
                names.insert(name);
                // Prices run from 8 to 126 in steps of 2, and for seafood and alcohol from 8 to
                // 716 in steps of 12.
                const double price = 8 + pick(60) * (g == 2 || g == 6 ? 12 : 2);
                const bool discountable = menuGroup.discountable;
                items.push_back({id, name, subgroupId, price, discountable});
                const QString unit = QString::fromUtf8(menuGroup.unit[size_t(pick(int(menuGroup.unit.size())))]);
                // The initials, as the cashier would type them; a second dish with the same
                // initials gets 2, a third 3, and so on.
                const QString initials = pinyinInitials(name);
                // The count starts at 0 for new initials, so the first dish gets 1 and no suffix.
                // Dish names contain no digits, so a numbered key cannot equal another dish's
                // plain initials.
                const int seen = ++keysUsed[initials];
                const QString quickKey = seen == 1 ? initials : initials + QString::number(seen);
                // RESOURCE_GROUP_ID receives the subgroup's id here, not the group's, and the bill
                // lines copy the same number. CB_CHARGE is 35 to 59 percent of the price, rounded:
                // for a price of 20 that is 7 to 12.
                if (!insertRow(item, {id, name, unit, price, subgroupId, created, created, StateCode::Valid,
                                      discountable ? StateCode::CardDiscount : StateCode::NoCardDiscount,
                                      roundMoney(price * (0.35 + pick(25) / 100.0)), quickKey}))
                    return false;
            }
        }
    }
    return true;
}

bool SampleGenerator::addCustomers()
{
    QSqlQuery customer = prepareInsert("SERVICE", {"SERV_ID", "SERV_NAME", "SEX", "BIRTHDAY", "ADDRESS", "WORK_UNIT",
                                                   "WORK_FUNCTION", "FAVOURITE", "CARD_ID", "CARD_NBR", "RECOMMEND_ID",
                                                   "RECOMMEND_NAME", "MANAGER_ID", "CREATE_DATE", "STATE_TIME", "STATE",
                                                   "SERV_NBR", "SERV_NBR2", "SERV_NBR3", "PEC_ONE_DAY", "PEC_TWO_DAY"});
    QSqlQuery recommend = prepareInsert("SERV_RECOMMEND", {"SERV_ID", "RECOMMEND_ID", "CREATE_DATE", "STATE"});
    const QDate firstDay = today.addYears(-int(opts.years));
    // Both ends count, so today is a possible day too. That is why the creation time below is held
    // back to now: a draw of today at 19:00 may still lie ahead.
    const int span = int(firstDay.daysTo(today)) + 1;
    for (int i = 0; i < opts.customers; ++i) {
        Customer person{personName(), chance(0.55) ? StateCode::Male : StateCode::Female, phoneNumber(),
                        chance(0.3) ? 1 + pick(4) : 0};
        // The customer's SERV_ID is the index here plus one; the history finds a customer by
        // subtracting one again.
        customers.push_back(person);
        const QDate birthday(1950 + pick(55), 1 + pick(12), 1 + pick(28));
        const QString created = DbDates::dateTime(notAfterNow(QDateTime(firstDay.addDays(pick(span)), QTime(10 + pick(10), pick(60)))));
        // Points into staff, which is complete by now and does not grow in this loop. About a
        // fifth of the customers have a recommender; the others store id 0 and get no
        // SERV_RECOMMEND row.
        const Staff *recommender = chance(0.2) ? &staff[size_t(pick(int(staff.size())))] : nullptr;
        if (!insertRow(customer, {i + 1, person.name, person.sex, DbDates::dayStart(birthday),
                                  Districts.at(pick(10)) + Streets.at(pick(8)) + QString::number(1 + pick(300)) + "号",
                                  Workplaces.at(pick(8)), Positions.at(pick(8)), chance(0.3) ? QStringLiteral("不吃辣") : QString(),
                                  person.cardId, person.cardId ? QString("C%1").arg(100000 + i) : QString(),
                                  recommender ? recommender->id : 0, recommender ? recommender->name : QString(),
                                  staff[size_t(pick(int(staff.size())))].id, created, created, StateCode::Valid,
                                  person.phone, chance(0.3) ? phoneNumber() : QString(), chance(0.05) ? phoneNumber() : QString(),
                                  specialDay(0.25), specialDay(0.05)}))
            return false;
        if (recommender && !insertRow(recommend, {i + 1, recommender->id, created, StateCode::Valid}))
            return false;
    }
    totals.customers = opts.customers;
    tell(QStringLiteral("%1 customers").arg(opts.customers));
    return true;
}

bool SampleGenerator::addHistory()
{
    // The five history statements are members, prepared once here and reused by addReservation and
    // addAccount for every row, which therefore work only after this point.
    destine = prepareInsert("DESTINE", {"DESTINE_ID", "DESTINE_NBR", "PHONE_TIME", "PREPARE_TIME", "SERV_ID", "SERV_NAME", "SEX",
                                        "CARD_ID", "MANAGER_ID", "ROOM_ID", "ROOM_NAME", "ROOM_TYPE_ID", "CREATE_DATE",
                                        "STATE", "DESTINE_FLAG", "PAY_STATE"});
    consume = prepareInsert("CONSUME", {"DESTINE_ID", "SERV_ID", "SERV_NAME", "BILL_ID", "ROOM_ID", "ROOM_NAME",
                                        "ROOM_TYPE_ID", "MANAGER_ID", "CREATE_DATE", "STATE"});
    account = prepareInsert("BILL_ACCOUNT", {"BILL_ID", "BILL_ACCOUNT", "CREATE_DATE", "STATE", "GROUP_FLAG"});
    bill = prepareInsert("BILL", {"BILL_ID", "RESOURCE_ID", "RESOURCE_NAME", "RESOURCE_NUM", "RESOURCE_GROUP_ID", "FEE_CHARGE",
                                  "SERV_CHARGE", "EARN_MANAGER", "EARN_MANAGER_NAME", "SERV_MANAGER", "SERV_MANAGER_NAME",
                                  "DO_METHOD", "DO_METHOD_NAME", "CREATE_DATE", "STATE", "STA_FLAG", "UNIT_CHARGE"});
    payment = prepareInsert("PAY_BILL", {"BILL_ID", "BILL_ACCOUNT", "PAY_METHOD", "CARD_FEE_CHARGE", "ROOM_CHARGE", "PEC_CHARGE",
                                         "PEC_FEE_CHARGE", "DUE_CHARGE", "REAL_CHARGE", "EARN_MANAGER", "EARN_MANAGER_NAME",
                                         "CREATE_DATE", "STATE", "SY_MAN", "SY_MAN_NAME"});
    // Rooms that nobody takes in the current slot keep this value, so setRoomStates has a state
    // for each room.
    roomStates.assign(rooms.size(), StateCode::RoomFree);

    QElapsedTimer clock;
    clock.start();
    int nextAccount = 1;
    const QDate firstDay = today.addYears(-int(opts.years));
    const QDate lastDay = today.addDays(7);
    const qint64 allDays = firstDay.daysTo(lastDay) + 1;
    int year = 1;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        // The last year does not commit here. Five years give four commits, at the start of years
        // 2 to 5; the rest, with the coming week's bookings, room states and calls, is left to the
        // final commit in run. The first of these transactions also holds the staff, rooms, menu
        // and customers.
        if (day == firstDay.addYears(year) && year < opts.years) {
            // A year is one transaction: the side file needs no more, and the log stays small.
            if (!commitAndContinue())
                return false;
            const double done = double(firstDay.daysTo(day)) / double(allDays);
            const qint64 elapsed = clock.elapsed() / 1000;
            // The time left is scaled from the share of days done: 20 s for a quarter of them
            // predicts 20 * 0.75 / 0.25 = 60 s. At least a year is done here, so the share is
            // never zero.
            tell(QStringLiteral("year %1 of %2: %3 reservations, %4 bill lines so far; %5 s, about %6 s to go")
                     .arg(year).arg(opts.years).arg(totals.reservations).arg(totals.billLines).arg(elapsed)
                     .arg(qint64(std::lround(elapsed * (1 - done) / done))));
            ++year;
        }
        for (int slot = 0; slot < 2; ++slot) {
            if (!addSlot(day, slot, &nextAccount))
                return false;
        }
    }
    tell(QStringLiteral("history done: %1 reservations, %2 bill lines, %3 payments; %4 s")
             .arg(totals.reservations).arg(totals.billLines).arg(totals.payments).arg(clock.elapsed() / 1000));
    return setRoomStates();
}

// Who booked a room in this slot, and how far each party has got by now.
std::vector<SampleGenerator::Party> SampleGenerator::planSlot(const QDate &day, int slot)
{
    const int slotNow = slotOfNow();
    // A slot that is neither past nor current lies ahead, either later today or on a coming day,
    // and its parties are merely booked.
    const bool past = day < today || (day == today && slot < slotNow);
    const bool current = day == today && slot == slotNow;
    std::vector<Party> parties;
    for (int r = 0; r < int(rooms.size()); ++r) {
        // Coming days have a few bookings, while today counts as full in both slots, even one
        // still ahead.
        const double occupancy = day > today ? 0.15 : (slot == 0 ? 0.98 : 1.0);
        if (!chance(occupancy))
            continue;
        Party party;
        party.roomIndex = r;
        // Midday parties start between 11:00 and 13:30 and evening ones between 17:00 and 19:30,
        // on the half hour. They are seated up to 19 minutes later and pay 60 to 179 minutes after
        // that.
        const QTime startTime = slot == 0 ? QTime(11 + pick(3), pick(2) * 30) : QTime(17 + pick(3), pick(2) * 30);
        party.start = QDateTime(day, startTime);
        party.customerId = 1 + pick(int(customers.size()));
        party.opened = party.start.addSecs(60 * pick(20));
        party.paidBy = party.opened.addSecs(3600 + 60 * pick(120));
        if (past) {
            party.payState = StateCode::Paid;
        } else if (!current || party.start > opts.now) {
            party.payState = StateCode::Booked; // not come yet
        } else {
            // A party due at 12:00 and seated at 12:15 would be in the future when now is 12:10,
            // so it is seated at 12:10. The payment time keeps its earlier value, which leaves
            // such a party still eating.
            party.opened = std::min(party.opened, opts.now);
            party.payState = party.paidBy <= opts.now ? StateCode::Paid : StateCode::Consuming;
        }
        parties.push_back(party);
    }
    return parties;
}

bool SampleGenerator::addSlot(const QDate &day, int slot, int *nextAccount)
{
    std::vector<Party> parties = planSlot(day, slot);
    // A few parties are combined into the account of an earlier room of the slot that is as
    // far as they are (both eating, or both paid).
    std::vector<Account> accounts;
    // The accounts hold pointers into parties, so that vector must not grow or be reordered until
    // the accounts are written.
    for (Party &party : parties) {
        if (!addReservation(party))
            return false;
        // A party that has not come has a reservation only: no bill number, no account and no
        // lines.
        if (party.payState == StateCode::Booked)
            continue;
        party.billId = nextBillId++;
        // Only the newest account is a candidate. It can take in several rooms in a row, and the
        // pointer is dropped before accounts grows again.
        Account *host = accounts.empty() ? nullptr : &accounts.back();
        if (host && host->parties.front()->payState == party.payState && chance(0.03))
            host->parties.push_back(&party);
        else
            accounts.push_back({(*nextAccount)++, {&party}});
    }
    // Accounts are written once the whole slot is grouped, because the amounts and payment time
    // depend on all parties of an account.
    for (const Account &each : accounts)
        if (!addAccount(each))
            return false;
    // Only the slot running now decides how the rooms look. A party that has already paid leaves
    // its room free.
    if (day == today && slot == slotOfNow()) {
        for (const Party &party : parties)
            roomStates[size_t(party.roomIndex)] = party.payState == StateCode::Consuming ? StateCode::RoomOccupied
                : party.payState == StateCode::Booked                                   ? StateCode::RoomReserved
                                                                                        : StateCode::RoomFree;
    }
    return true;
}

bool SampleGenerator::addReservation(Party &party)
{
    const Room &room = rooms[size_t(party.roomIndex)];
    const Customer &customer = customers[size_t(party.customerId - 1)];
    const Staff &taker = staff[size_t(pick(int(staff.size())))];
    // The call came one to eight hours before the start and up to four days earlier. For a dinner
    // tomorrow at 18:00 that can fall after now, so it is cut off there.
    const QDateTime phoned = notAfterNow(party.start.addDays(-pick(5)).addSecs(-3600 * (1 + pick(8))));
    // Stored in the party as well, since its CONSUME row in addAccount has to name the same
    // reservation.
    party.destineId = nextDestineId++;
    if (!insertRow(destine, {party.destineId, customer.phone, DbDates::dateTime(phoned), DbDates::dateTime(party.start),
                             party.customerId, customer.name, customer.sex, customer.cardId, taker.id, room.id,
                             room.name, room.typeId, DbDates::dateTime(phoned), StateCode::Valid,
                             chance(0.8) ? "0" : "1", party.payState}))
        return false;
    ++totals.reservations;
    return true;
}

// The bills of an account, and for a paid one a payment row per bill with the account's amounts,
// as the checkout writes them.
bool SampleGenerator::addAccount(const Account &acc)
{
    const Party &host = *acc.parties.front();
    const bool paid = host.payState == StateCode::Paid;
    QDateTime paidAt = host.paidBy;
    // Combined rooms pay together, when the last of them is done.
    for (const Party *party : acc.parties)
        paidAt = std::max(paidAt, party->paidBy);
    // A midday party starting at 13:30 may have a payment time as late as 16:48, although its slot
    // counts as past once the evening slot has begun. No payment may be dated after now.
    paidAt = notAfterNow(paidAt);
    // The card of the party at the checkout counts for every bill; its rate is written into
    // the discountable lines at checkout, so bills still open carry none.
    const double cardRate = cardRates[size_t(customers[size_t(host.customerId - 1)].cardId)];
    const Staff &taker = staff[size_t(pick(int(staff.size())))];
    double goods = 0;
    double cardDiscount = 0;
    double roomFees = 0;
    for (const Party *party : acc.parties) {
        const Room &room = rooms[size_t(party->roomIndex)];
        const Customer &customer = customers[size_t(party->customerId - 1)];
        // The fees of all combined rooms add up to one amount for the account.
        roomFees += room.fee;
        const bool combined = party != &host;
        if (!insertRow(consume, {party->destineId, party->customerId, customer.name, party->billId,
                                 room.id, room.name, room.typeId, taker.id, DbDates::dateTime(party->opened), StateCode::Valid})
            || !insertRow(account, {party->billId, acc.number, DbDates::dateTime(party->opened), StateCode::Valid,
                                    combined ? StateCode::Combined : StateCode::OwnAccount}))
            return false;
        const Staff &waiter = staff[size_t(pick(int(staff.size())))];
        const int lines = 4 + pick(13);
        for (int l = 0; l < lines; ++l) {
            const QDateTime ordered = party->opened.addSecs(60 * (2 + l * 3));
            // Order times only rise, two minutes after seating and then every three, so the first
            // one past now ends the bill. A party just seated may have no lines yet.
            if (ordered > opts.now)
                break; // the rest of their dinner is still to be ordered
            const Item &item = items[size_t(pick(int(items.size())))];
            const int roll = pick(100);
            // Of a hundred lines about 94 are charged, 3 given free and 3 returned.
            const OrderMethod &method = orderMethods[roll < 94 ? 0 : (roll < 97 ? 1 : 2)];
            const double quantity = 1 + pick(item.discountable ? 2 : 6);
            // As the checkout stores it: only a charged line takes the rate.
            const double lineRate = paid && item.discountable && method.payType == StateCode::Charged ? cardRate : 0.0;
            // Free lines leave the sum alone, and a returned dish takes off its full price without
            // regard to the card.
            if (method.payType == StateCode::Charged) {
                goods += item.price * quantity;
                // A rate of 0 means no card. Without this test, 1 - 0 would count the whole price
                // as discount.
                if (item.discountable && cardRate > 0)
                    cardDiscount += item.price * quantity * (1 - cardRate);
            } else if (method.payType == StateCode::Refund) {
                goods -= item.price * quantity;
            }
            if (!insertRow(bill, {party->billId, item.id, item.name, quantity, item.groupId, lineRate, 0.0, taker.id,
                                  taker.name, waiter.id, waiter.name, method.id, method.name, DbDates::dateTime(ordered),
                                  StateCode::Valid, StateCode::StatisticsFlag, item.price}))
                return false;
            ++totals.billLines;
        }
    }
    // An open bill has its lines but no payment row, so the sums gathered above go unused.
    if (!paid)
        return true;
    // The checkout's figures: S = goods − card discount + room fee − whole-bill discount; the
    // service charge is a percentage on top; due rounds half to even.
    const Staff &cashier = staff[size_t(pick(int(staff.size())))];
    const double percent = chance(0.4) ? 10 : 0;
    const double wholeDiscount = chance(0.2) ? double(pick(50)) : 0;
    const double card = roundMoney(cardDiscount);
    // Goods 400 with a card discount of 30, a room fee of 100 and 20 off the whole bill give 450.
    // With a 10 percent service charge, due is 495 and the service share 495 / 1.1 * 0.1 = 45. It
    // is taken from the rounded due, so it need not be whole: a subtotal of 455 gives due 500 and
    // a service of about 45.45.
    const double subtotal = goods - card + roomFees - wholeDiscount;
    const double due = roundMoney(percent * subtotal / 100 + subtotal);
    const double service = due / ((percent + 100) / 100) * (percent / 100);
    const int method = payMethods[size_t(pick(5))];
    for (const Party *party : acc.parties) {
        // Each row repeats the amounts of the whole account, so adding up rows would count a
        // combined account once per room. The service charge goes into PEC_CHARGE and the
        // whole-bill discount into PEC_FEE_CHARGE.
        if (!insertRow(payment, {party->billId, acc.number, method, card, roomFees, service, wholeDiscount, due, 0.0,
                                 taker.id, taker.name, DbDates::dateTime(paidAt), StateCode::Valid, cashier.id,
                                 cashier.name}))
            return false;
        ++totals.payments;
    }
    return true;
}

// Each room as the program leaves it for the slot running now: occupied while a party eats
// there, reserved for a party still expected, free otherwise.
bool SampleGenerator::setRoomStates()
{
    // Updates the rows that addRooms inserted as free. It must follow the day loop, which fills
    // roomStates when it reaches today; both lists share the same index.
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE ROOM SET USE_STATE = ? WHERE ROOM_ID = ?"));
    for (size_t r = 0; r < rooms.size(); ++r) {
        update.bindValue(0, roomStates[r]);
        update.bindValue(1, rooms[r].id);
        if (!update.exec()) {
            failure = update.lastError().text();
            return false;
        }
    }
    return true;
}

bool SampleGenerator::addCalls()
{
    QSqlQuery call = prepareInsert("NOT_RECEIVE", {"DESTINE_NBR", "PHONE_TIME", "CREATE_DATE", "STATE"});
    QSqlQuery comment = prepareInsert("SERV_COMMENT", {"SERV_ID", "CREATE_DATE", "DEPICTION"});
    const QDate firstDay = today.addYears(-int(opts.years));
    const int span = int(firstDay.daysTo(today)) + 1;
    const QStringList remarks = {"菜品口味很好", "上菜速度慢", "服务热情周到", "包间环境不错", "希望增加儿童座椅"};
    // Twenty calls a month: five years give 1200, and every fourth one also brings a customer
    // remark, 300 in all.
    for (int i = 0; i < 20 * opts.years * 12; ++i) {
        const QString when = DbDates::dateTime(notAfterNow(QDateTime(firstDay.addDays(pick(span)), QTime(9 + pick(12), pick(60)))));
        // Most calls come from known customers; the rest get a fresh number that usually belongs
        // to nobody.
        const QString phone = chance(0.7) ? customers[size_t(pick(int(customers.size())))].phone : phoneNumber();
        if (!insertRow(call, {phone, when, when, chance(0.8) ? "1" : "0"}))
            return false;
        // The remark's customer is drawn separately and has nothing to do with the caller; the two
        // rows share only their time.
        if (i % 4 == 0 && !insertRow(comment, {1 + pick(int(customers.size())), when, remarks.at(pick(5))}))
            return false;
    }
    return true;
}
