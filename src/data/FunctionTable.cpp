/*
 * Keeps the grouped functions in one fixed table and derives the count and the names from it, so
 * both follow a change to the table by themselves. A function is addressed by its position there,
 * while a grant row stores a name as text. Inserting a grant does not check that name against the
 * table.
 */
#include "FunctionTable.h"

#include "DbDates.h"
#include "f_Public.h"

const QList<FunctionGroup> &FunctionGroups()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Moving an entry changes what FunctionName gives for its indexes.
    static const QList<FunctionGroup> groups = {
        {QStringLiteral("来电管理"), {QStringLiteral("来电预定"), QStringLiteral("预定列表"), QStringLiteral("客房列表")}},
        {QStringLiteral("客户管理"), {QStringLiteral("客户资料管理"), QStringLiteral("客户留言查询"), QStringLiteral("消费历史查询"), QStringLiteral("客源管理")}},
        {QStringLiteral("前台营业"), {QStringLiteral("点单"), QStringLiteral("结帐"), QStringLiteral("转换"), QStringLiteral("合并"), QStringLiteral("撤消"), QStringLiteral("查询")}},
        {QStringLiteral("库存管理"), {QStringLiteral("一级资源组类型管理"), QStringLiteral("二级资源组类型管理"), QStringLiteral("资源入库管理")}},
        {QStringLiteral("营业设置"), {QStringLiteral("餐厅类型管理"), QStringLiteral("餐厅管理"), QStringLiteral("资源设置"), QStringLiteral("所持卡设置"), QStringLiteral("点单类别设置"), QStringLiteral("付款方式设置")}},
        {QStringLiteral("权限管理"), {QStringLiteral("部门组织管理"), QStringLiteral("级别设置管理"), QStringLiteral("操作权限管理")}},
        {QStringLiteral("收入分析"), {QStringLiteral("消费统计分析"), QStringLiteral("营业日报表"), QStringLiteral("营业月报表"), QStringLiteral("员工报表"), QStringLiteral("成本明细"), QStringLiteral("付款记录"), QStringLiteral("收银报表")}},
        {QStringLiteral("系统管理"), {QStringLiteral("数据全备份"), QStringLiteral("数据全还原"), QStringLiteral("备份客户资料"), QStringLiteral("还原客户资料"), QStringLiteral("删除客户资料"), QStringLiteral("清空数据库"), QStringLiteral("菜牌备份"), QStringLiteral("菜牌还原"), QStringLiteral("菜牌清空")}},
        {QStringLiteral("客户节日"), {QStringLiteral("客户节日"), QStringLiteral("客户相片")}},
    };
    return groups;
}

int FunctionCount()
{
    // Adds up the items, not the groups: 3 + 4 + 6 + 3 + 6 + 3 + 7 + 9 + 2 = 43.
    int count = 0;
    for (const FunctionGroup &group : FunctionGroups())
        count += int(group.functions.size());
    return count;
}

QString FunctionName(int group, int index)
{
    // Both indexes count from 0, so (2, 1) gives 结帐. value() returns a default when out of range:
    // a bad group yields an empty group, and that an empty name.
    return FunctionGroups().value(group).functions.value(index);
}

bool InsertFunctionGrant(TPublic &sql, const TPFunction &grant)
{
    return sql.ExecSQL(QStringLiteral(
        "INSERT INTO VIP_MANAGER_FUNCTION (VIP_MANAGER_ID, FUNCTION_NAME, READ_FLAG, CREATE_DATE, STATE) "
        "VALUES (:managerId, :name, :readFlag, :created, :state)"),
        {{QStringLiteral("managerId"), grant.VIP_MANAGER_ID},
         {QStringLiteral("name"), grant.FUNCTION_NAME},
         {QStringLiteral("readFlag"), grant.READ_FLAG},
         {QStringLiteral("created"), DbDates::dateTime(grant.CREATE_DATE)},
         {QStringLiteral("state"), grant.STATE}});
}
