#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TPublic;

// The functions of the program by group, in navigation order. One table serves the function
// gate, the rights form and the grants of the first administrator.
struct FunctionGroup {
    QString name;
    QStringList functions; // by item index
};

const QList<FunctionGroup> &FunctionGroups();
int FunctionCount();
// The name of item `index` of group `group`, or empty text when there is none.
QString FunctionName(int group, int index);

// One grant: a row of VIP_MANAGER_FUNCTION.
struct TPFunction {
    int ROW_ID = 0;
    int VIP_MANAGER_ID = 0;
    QString FUNCTION_NAME;
    QString READ_FLAG;
    QDateTime CREATE_DATE;
    QString STATE;
};

// Inserts the grant (ROW_ID is not written). The one statement that creates grants.
bool InsertFunctionGrant(TPublic &sql, const TPFunction &grant);
