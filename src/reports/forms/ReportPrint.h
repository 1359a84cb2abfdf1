#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One printed column: the grid column it prints and where, in millimetres from the left edge.
struct TPrintColumn {
    QString title;
    double x = 0;
};

// A report as it goes on paper: a header, the grid's lines, and the summary of the figures.
struct TReportPrintout {
    QString title;      // "付款明细报表", "收银明细报表"
    QString choiceLine; // "结帐方式：全部", "收银员工：…"
    QDate firstDay;
    QDate lastDay;
    QList<TPrintColumn> columns;
    QList<QStringList> lines; // per grid line the cells of the columns, in their order
    double summaryTop = 32;   // where the summary's first rule lies after no line at all
    QString cardFee, roomFee, service, billDiscount; // the figure fields
    QString discountFee, handAmount;                 // the total row's "折扣费" and "手写金额"
    QString total;                                    // the "总计：" field
};

// Prints the report through TPrintObj: the header and 49 lines on the first page, 50 lines on
// every further page, then the summary, on a page of its own when it would cross the bottom.
// False after the printing error has been shown.
bool PrintReport(const TReportPrintout &report);
