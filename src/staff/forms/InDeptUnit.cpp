/*
 * Builds the two-field dialog and closes it with OK only when the input passes every check. The
 * constructor keeps the tree's existing codes, BB_OKClick compares the typed code with them, and
 * each failed check goes through refuse, which leaves the dialog open. The accepted values are
 * stored just before accept(), so a cancelled dialog returns empty strings.
 */
#include "InDeptUnit.h"

#include "DeptClassUnit.h"

#include "AppState.h"
#include "Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Removes trailing plain spaces only: "01  " becomes "01", while " 01" keeps its leading space.
QString trimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

TInDeptForm::TInDeptForm(const QString &parentName, const QStringList &treeCodes, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InDeptForm"));
    setWindowTitle(QStringLiteral("增加部门"));
    setMinimumWidth(360);
    // Typed codes are trimmed before the comparison, so a padded tree code such as "0102   " would
    // never match a typed "0102" and the duplicate would go through.
    for (const QString &treeCode : treeCodes)
        codes.append(trimmedRight(treeCode));

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("输入") + parentName + QStringLiteral("的下级部门"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    auto *fields = new QFormLayout;
    Ed_Code = new QLineEdit(this);
    Ed_Code->setObjectName(QStringLiteral("Ed_Code"));
    Ed_Code->setMaxLength(20);
    Ed_Code->setAccessibleName(QStringLiteral("部门代码"));
    Ed_Name = new QLineEdit(this);
    Ed_Name->setObjectName(QStringLiteral("Ed_Name"));
    Ed_Name->setMaxLength(40);
    Ed_Name->setAccessibleName(QStringLiteral("部门名称"));
    fields->addRow(QStringLiteral("部门代码:"), Ed_Code);
    fields->addRow(QStringLiteral("部门名称:"), Ed_Name);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BB_OK = new QPushButton(QStringLiteral("确 定"), this);
    BB_OK->setObjectName(QStringLiteral("BB_OK"));
    BB_OK->setDefault(true);
    BB_Cancel = new QPushButton(QStringLiteral("取 消"), this);
    BB_Cancel->setObjectName(QStringLiteral("BB_Cancel"));
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_Cancel);
    layout->addLayout(buttons);

    connect(BB_OK, &QPushButton::clicked, this, &TInDeptForm::BB_OKClick);
    connect(BB_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Shows the message first and then moves the focus, so the user lands in the field to correct once
// the message is closed.
bool TInDeptForm::refuse(const QString &text, QLineEdit *field)
{
    appMessages().show({text, QStringLiteral("提示"), MessageIcon::Information, int(MessageButton::Ok)});
    field->setFocus();
    return false;
}

void TInDeptForm::BB_OKClick()
{
    const QString typedCode = Ed_Code->text().trimmed();
    const QString typedName = Ed_Name->text().trimmed();
    if (typedCode.isEmpty()) {
        refuse(QStringLiteral("请输入部门代码"), Ed_Code);
        return;
    }
    if (typedName.isEmpty()) {
        refuse(QStringLiteral("请输入部门名称"), Ed_Name);
        return;
    }
    // The top level hangs from this code: a department with it would be its own ancestor.
    if (typedCode == TDeptInfoObj::TopParentCode) {
        refuse(QStringLiteral("部门代码") + typedCode + QStringLiteral("是最上层部门的上级代码,不能使用"), Ed_Code);
        return;
    }
    // The match is exact and case-sensitive: with "a1" in the tree, "A1" is accepted here.
    if (codes.contains(typedCode)) {
        refuse(QStringLiteral("输入部门代码重复"), Ed_Code);
        return;
    }
    code = typedCode;
    name = typedName;
    accept();
}
