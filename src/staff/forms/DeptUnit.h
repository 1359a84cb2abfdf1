#pragma once

#include "DeptClassUnit.h"
#include "ManagerLeveClassUnit.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TComboKeyBox;
class TDeptTree;
class TSumGrid;

// Departments and staff: the department tree on the left; on the right the staff of the
// selected department and three pages — the editor of one staff member ("用户信息"), the
// delegations of the member chosen in the list (" 授 权 ") and the staff without a department
// ("未分派部门的人员"). Administrators change everything; anyone else may only edit his own
// name, login name, password and level.
class TDeptForm : public QWidget {
    Q_OBJECT

public:
    explicit TDeptForm(QWidget *parent = nullptr);
    ~TDeptForm() override;

    // The staff member loaded into the editor (0: new mode, the next save inserts).
    int EditedManagerId() const { return editing ? editedId : 0; }
    bool IsEditMode() const { return editing; }

public slots:
    void TreeVDeptClick();
    void BB_AdddeptClick();
    void BB_DelDeptClick();
    void SG_DepManClick(int col, int row);
    void PageC_USERChange();
    void BB_SaveClick();
    void BB_NewClick();
    void BB_DelClick();
    void BB_NotFpClick();
    void BB_FPClick();
    void SpeedButton3Click();
    void NewACCREDITClick();
    void DelACCREDITClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTreePanel();
    QWidget *buildStaffPanel();
    QWidget *buildDetailPage();
    QWidget *buildAccreditPage();
    QWidget *buildUnassignedPage();
    QPushButton *makeButton(const QString &caption, const QString &name, void (TDeptForm::*slot)(), QWidget *parent);
    QLineEdit *makeEdit(const QString &name, const QString &label, int maxLength, QWidget *parent);

    void FormShow();
    void loadTree();
    void listDepartmentStaff();
    void loadStaff(int row);
    void listUnassigned();
    void listAccredits();
    void applyUserRestrictions();
    void setEditorEnabled(bool editable, bool canSave);
    static QString auditText(const TStaffMember &member);
    QString selectedCode() const;
    QString selectedName() const;
    bool isAdministrator() const;
    int currentUserId() const;
    void inform(const QString &text);
    void showRefusal(StaffRefusal refusal, const QString &loginName);

    TDeptTree *TreeVDept = nullptr;
    QPushButton *BB_Adddept = nullptr;
    QPushButton *BB_DelDept = nullptr;
    TSumGrid *SG_DepMan = nullptr;
    QPushButton *BB_NotFp = nullptr;
    QTabWidget *PageC_USER = nullptr;
    QWidget *Tab_Detail = nullptr;
    QWidget *TS_ACCREDIT = nullptr;
    QWidget *Tab_NotFp = nullptr;
    QLineEdit *Ed_userId = nullptr;
    QLineEdit *Ed_userPass = nullptr;
    QLineEdit *Ed_Name = nullptr;
    TComboKeyBox *CKB_Level = nullptr;
    QCheckBox *admin = nullptr;
    QCheckBox *CB_efficuser = nullptr;
    QCheckBox *CB_LeveFzr = nullptr;
    QPushButton *BB_Save = nullptr;
    QPushButton *BB_New = nullptr;
    QPushButton *BB_Del = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    TSumGrid *SG_VipManage = nullptr;
    QPushButton *BB_FP = nullptr;
    TSumGrid *SG_Qx = nullptr;
    QPushButton *NewACCREDIT = nullptr;
    QPushButton *DelACCREDIT = nullptr;

    TDeptInfoObj staff;
    TManagerLeveInfoObj levels;
    TAccreditInfoObj accredits;
    int editedId = 0;
    bool editing = false;
    int accreditFromId = 0; // whose delegations SG_Qx shows
    QString accreditFromName;
    bool listing = false;
    bool shown = false;
};
