#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class TComboKeyBox;
class TSumGrid;

// The audit log for administrators: who changed what, between two days, for one staff member or
// for everybody, newest first.
class TfrmAuditLog : public QWidget {
    Q_OBJECT

public:
    // The key of the staff entry that stands for everybody.
    static inline const QString AllStaffKey = QStringLiteral("0");

    explicit TfrmAuditLog(QWidget *parent = nullptr);

public slots:
    void btnQueryClick();

private:
    void FormCreate();
    void showEvent(QShowEvent *event) override;

    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    TComboKeyBox *cmbStaff = nullptr;
    QPushButton *btnQuery = nullptr;
    TSumGrid *SG_AuditLog = nullptr;
    bool shown = false;
};
