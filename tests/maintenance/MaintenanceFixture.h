#pragma once

#include "DataClassUnit.h"
#include "Workbook.h"

#include "RecordFixture.h"
#include "RecordingProcessStarter.h"
#include "RecordingWait.h"
#include "ScriptedFileChooser.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

// Records every box like RecordingMessages (through it) and, for each, whether the wait window
// was up: a box must never come while the user's input is blocked.
class WatchedMessages final : public Messages {
public:
    WatchedMessages(RecordingMessages &recorder, const RecordingWait &waitWindow)
        : inner(recorder)
        , wait(waitWindow)
    {
    }
    MessageButton show(const MessageBox &box) override
    {
        shownWhileWaiting = shownWhileWaiting || wait.showing;
        return inner.show(box);
    }
    bool shownWhileWaiting = false;

private:
    RecordingMessages &inner;
    const RecordingWait &wait;
};

// A test database with the maintenance object on scripted seams.
struct MaintenanceScene {
    TestDatabase db;
    RecordFixture fixture{db};
    ScriptedFileChooser files;
    RecordingProcessStarter processes;
    RecordingWait wait;
    WatchedMessages watched{db.messages, wait};
    TDataObj data{files, processes, &wait};

    MaintenanceScene()
    {
        appState().messages = &watched;
        appState().fileChooser = &files;
        appState().processStarter = &processes;
    }

    QString file(const QString &name) const { return QDir(db.path()).filePath(name); }

    // The customer files without their row numbers, by customer number.
    QString customerRows()
    {
        QString text;
        QSqlQuery rows = db.exec(QStringLiteral(
            "SELECT SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY, ADDRESS, WORK_UNIT, "
            "WORK_FUNCTION, FAVOURITE, CARD_ID, CARD_NBR, RECOMMEND_ID, RECOMMEND_NAME, MANAGER_ID, CREATE_DATE, "
            "STATE_TIME, STATE, DEPICTION, POST_NBR, CAR_NBR, SERV_NBR, SERV_NBR2, SERV_NBR3 FROM SERVICE "
            "ORDER BY SERV_ID"));
        while (rows.next()) {
            QStringList cells;
            for (int c = 0; c < 25; ++c)
                cells.append(rows.value(c).isNull() ? QStringLiteral("<NULL>") : rows.value(c).toString());
            text += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        return text;
    }
};

// A customer row as a workbook holds it, all 25 cells as text.
inline QStringList customerCells(int servId, const QString &name = QStringLiteral("张三"))
{
    return {QString::number(servId), name, QStringLiteral("0"), QStringLiteral("1980-05-03 00:00:00"),
            QStringLiteral("05-01"), QString(), QString(), QStringLiteral("北京"), QStringLiteral("医院"),
            QStringLiteral("主任"), QStringLiteral("清淡"), QStringLiteral("0"), QStringLiteral("A-1"),
            QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("2025-01-02 09:30:15"),
            QStringLiteral("2025-01-02 09:30:15"), QStringLiteral("G0A"), QString(), QStringLiteral("100080"),
            QString(), QStringLiteral("1380000%1").arg(servId, 4, 10, QLatin1Char('0')), QString(), QString()};
}

// Writes sheets "Sheet1", "Sheet2", … of text cells; an empty row list leaves a row empty.
inline void writeTextWorkbook(const QString &file, const QList<QList<QStringList>> &sheets)
{
    WorkbookWriter writer(file);
    for (int s = 0; s < sheets.size(); ++s) {
        QVERIFY(writer.addSheet(TDataObj::SheetName(s + 1)));
        for (int r = 0; r < sheets.at(s).size(); ++r)
            for (int c = 0; c < sheets.at(s).at(r).size(); ++c)
                QVERIFY(writer.writeText(r, c, sheets.at(s).at(r).at(c)));
    }
    QString error;
    QVERIFY2(writer.close(&error), qPrintable(error));
}

// Rows of a database file other than the test's own (a backup), through a connection of its own.
inline int countRowsIn(const QString &databaseFile, const QString &table)
{
    int count = -1;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("countRowsIn"));
        other.setDatabaseName(databaseFile);
        other.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (other.open()) {
            QSqlQuery query(other);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && query.next())
                count = query.value(0).toInt();
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("countRowsIn"));
    return count;
}

// The files of a folder, for checking that nothing was left behind.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
