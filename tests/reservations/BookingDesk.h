#pragma once

#include "DestineLinePanel.h"
#include "frmDestineUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormHelpers.h"
#include "RecordFixture.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"
#include "uDAL.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

// A front desk for the booking form: a small restaurant on a test database, the query pool the
// main window creates after login, a scripted modal runner and a logged-in staff member.
// Morning of 15 June 2026 unless a test moves the clock.
struct BookingDesk {
    static inline const QDate Today{2026, 6, 15};

    TestDatabase db;
    RecordFixture f{db};
    TDBPool pool{db.connection()};
    ScriptedModalRunner runner;
    int typeId = 0;
    int peony = 0;  // 牡丹厅
    int lotus = 0;  // 芙蓉厅
    int managerId = 0;

    BookingDesk()
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        db.clock.set(QDateTime(Today, QTime(10, 0)));
        typeId = f.roomType(QStringLiteral("大包间"));
        peony = f.room(QStringLiteral("牡丹厅"), typeId);
        lotus = f.room(QStringLiteral("芙蓉厅"), typeId);
        managerId = f.staff(QStringLiteral("li"), QStringLiteral("李经理"));
        appState().UserId = QString::number(managerId);
    }
    ~BookingDesk() { setDBPool(nullptr); }

    std::unique_ptr<TfrmDestine> open() { return std::make_unique<TfrmDestine>(); }
};

// The controls of one line's panel, found by their names (line 2's carry the suffix "2").
struct LineControls {
    QWidget *form;
    int line;

    QString name(const char *base) const
    {
        return QString::fromLatin1(base) + (line == 2 ? QStringLiteral("2") : QString());
    }
    template <typename T> T *get(const char *base) const { return FormHelpers::control<T>(form, name(base)); }

    QLineEdit *edit(const char *base) const { return get<QLineEdit>(base); }
    QString text(const char *base) const { return edit(base)->text(); }
    TComboKeyBox *box(const char *base) const { return get<TComboKeyBox>(base); }
    QDateEdit *date(const char *base) const { return get<QDateEdit>(base); }
    QSpinBox *spin(const char *base) const { return get<QSpinBox>(base); }
    void click(const char *base) const { get<QAbstractButton>(base)->click(); }
    TDestineLinePanel *panel() const { return static_cast<TfrmDestine *>(form)->Panel(line); }

    // The operator types into the phone box and leaves it.
    void callFrom(const QString &phoneBox) const
    {
        edit("edtPhone")->setText(phoneBox);
        if (line == 2)
            static_cast<TfrmDestine *>(form)->edtPhone2Exit();
        else
            static_cast<TfrmDestine *>(form)->edtPhoneExit();
    }
    // A room of the type and a start, as the operator picks them.
    void chooseStart(const QString &roomName, const QDate &day, int hour, int minute = 0) const
    {
        date("tPrepareTime")->setDate(day);
        spin("spHour")->setValue(hour);
        spin("spMinu")->setValue(minute);
        TComboKeyBox *rooms = box("cmbRoom");
        for (int i = 0; i < rooms->count(); ++i)
            if (rooms->itemText(i).endsWith(QLatin1Char(' ') + roomName)) {
                rooms->setCurrentIndex(i);
                return;
            }
        qFatal("no room %s in the room list", qPrintable(roomName));
    }
};
