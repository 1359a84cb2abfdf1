#pragma once

#include "FileChooser.h"

#include <QObject>
#include <QWidget>

// The handlers of the system panel's nine buttons (b13 数据备份 … b59 菜牌清空). Each passes the
// function gate, then runs one TDataObj operation. The main window's panel runs them through the
// command registry under the buttons' names; TfrmSys below offers the same buttons as a working
// form.
class TSysActions : public QObject {
    Q_OBJECT

public:
    explicit TSysActions(QObject *parent = nullptr);

    // The restore program, beside the main program.
    static inline const QString RestoreProgram = QStringLiteral("Revora.dat");

    // The open and save dialogs of the maintenance operations (default extension "dat").
    FileDialogSettings DlgOpen;
    FileDialogSettings DlgSave;
    // Off where the caller has passed the function gate already (the main window's panel).
    bool gated = true;

public slots:
    void b13Click(); // 数据备份
    void b14Click(); // 数据还原
    void b30Click(); // 数据清空
    void b15Click(); // 客户备份
    void b16Click(); // 客户还原
    void b17Click(); // 客户清空
    void b57Click(); // 菜牌备份
    void b58Click(); // 菜牌还原
    void b59Click(); // 菜牌清空
};

// The system panel as a working form ("talvori --form TfrmSys"): the nine buttons, three to a
// row, wired to TSysActions.
class TfrmSys : public QWidget {
    Q_OBJECT

public:
    explicit TfrmSys(QWidget *parent = nullptr);

    TSysActions *actions() const { return handlers; }

private:
    TSysActions *handlers;
};
