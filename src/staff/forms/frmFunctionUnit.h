#pragma once

#include "FunctionClassUnit.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QRadioButton;
class QTabWidget;
class TCheckListKeyBox;
class TSumGrid;

// The rights form: on "权限查询" the grants of a staff member are looked at; on "权限管理" they
// are given (the ticked functions to the marked member), switched off and on, changed between
// read-only and may-change, and withdrawn (the marked grants).
class TfrmFunction : public QWidget {
    Q_OBJECT

public:
    explicit TfrmFunction(QWidget *parent = nullptr);
    ~TfrmFunction() override;

public slots:
    void PageChange();
    void btnAddClick();
    void btnInvalidClick();
    void btnRestoreClick();
    void btnModifyClick();
    void btnDeleteClick();

private:
    // One page's staff grid, function list and grant grid.
    struct Page {
        TSumGrid *staff = nullptr;
        TCheckListKeyBox *functions = nullptr;
        TSumGrid *grants = nullptr;
    };

    QWidget *buildPage(Page &page, const QString &suffix, QWidget *middle);
    QWidget *buildChangeButtons();
    void fillPage(Page &page);
    void listGrants(Page &page);
    // The staff number of the page's marked member; 0 when none is marked.
    static int markedStaff(const Page &page);
    // What one of the grant buttons says and writes to the audit log.
    struct GrantChange {
        QString action;
        QString noneText;
        QString successText;
        QString failureText;
        QString auditText = {}; // after the function names
    };
    // Runs step on every marked grant of the second page in one transaction, then says how it went.
    void changeMarkedGrants(const GrantChange &change, const std::function<bool(const TPFunction &)> &step);
    QString chosenReadFlag() const;

    QTabWidget *pages = nullptr;
    Page query;
    Page manage;
    QRadioButton *rbQuery = nullptr;
    QRadioButton *rbModify = nullptr;
    TPFunctionInfoObj rights;
};
