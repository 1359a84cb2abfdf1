#pragma once

#include "ServImageClassUnit.h"
#include "ServiceClassUnit.h"

#include "AppState.h"
#include "FormHelpers.h"
#include "RecordFixture.h"
#include "ScriptedFileChooser.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"
#include "uDAL.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

// A test database with the seams a customer window needs after login: the query pool, a modal
// runner with scripted steps, a file chooser with scripted answers and a logged-in staff member.
class CustomerFormSession {
public:
    CustomerFormSession()
        : pool(db.connection())
        , fixture(db)
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        appState().fileChooser = &files;
        appState().UserId = QStringLiteral("1");
    }
    ~CustomerFormSession()
    {
        setDBPool(nullptr);
        appState().modalRunner = nullptr;
        appState().fileChooser = nullptr;
    }

    // Runs the next modal dialog with this step.
    void onNextDialog(ScriptedModalRunner::Step step) { runner.steps.append(std::move(step)); }

    int count(const QString &table) { return fixture.count(table); }
    // The audit rows as "action|keys|text", oldest first.
    QStringList audit()
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ACTION, KEYS, DEPICTION, MANAGER_ID FROM AUDIT_LOG ORDER BY ROW_ID"));
        QStringList rows;
        while (q.next()) {
            if (q.value(3).toInt() != 1)
                qFatal("audit row of another staff member");
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
        }
        return rows;
    }
    QVariant value(const QString &sql, const SqlParams &params = {}) { return db.value(sql, params); }

    // A statement of the table fails from now on (the error box is recorded).
    void failOn(const QString &table, const QString &event)
    {
        db.failWrites(QStringLiteral("fail_%1_%2").arg(table, event), QStringLiteral("BEFORE ") + event, table);
    }

    // A customer with the usual test values; the name decides the pinyin order.
    int customer(int servId, const QString &name, const QString &phone, const QString &sex = QStringLiteral("0"))
    {
        TService s;
        s.SERV_ID = servId;
        s.SERV_NAME = name;
        s.SEX = sex;
        s.BIRTHDAY = QDateTime(QDate(1980 + servId, 3, 4), QTime(0, 0));
        s.PEC_ONE_DAY = QStringLiteral("生日%1").arg(servId);
        s.WORK_UNIT = QStringLiteral("单位%1").arg(servId);
        s.MANAGER_ID = 1;
        s.CREATE_DATE = s.STATE_TIME = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        s.STATE = QStringLiteral("G0A");
        s.SERV_NBR = phone;
        if (!TServiceInfoObj().AddService(s))
            qFatal("cannot add customer %d", servId);
        return servId;
    }
    void update(const TService &service)
    {
        if (!TServiceInfoObj().UpdateService(service))
            qFatal("cannot update customer %d", service.SERV_ID);
    }
    TService stored(int servId)
    {
        TService s;
        TServiceInfoObj().GetService(servId, s);
        return s;
    }

    int photo(int servId, const QByteArray &bytes, const QString &type)
    {
        TServPhoto p;
        p.SERV_ID = servId;
        p.PHOTO = bytes;
        p.TYPE = type;
        if (!TServImageObj().AddPhoto(p))
            qFatal("cannot store a photo");
        return fixture.lastId(QStringLiteral("SERV_PHOTO"), QStringLiteral("ROW_ID"));
    }

    // A paid visit of the customer: a booking, its bill and the payment. Returns the booking.
    int paidVisit(int roomId, int servId, const QString &name, const QString &day, double due)
    {
        const QDateTime start = QDateTime::fromString(day + QStringLiteral(" 12:00:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const int destineId = fixture.booking(roomId, start, QStringLiteral("JF4"), servId, name);
        const int billId = fixture.openBill(destineId, day + QStringLiteral(" 12:05:00"));
        fixture.pay(billId, due, 1, day + QStringLiteral(" 14:00:00"));
        return destineId;
    }

    TestDatabase db;
    TDBPool pool;
    RecordFixture fixture;
    ScriptedModalRunner runner;
    ScriptedFileChooser files;
};

// A small picture in the given format, as a file would hold it.
inline QByteArray pictureBytes(const char *format, const QSize &size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot write a %s picture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}
