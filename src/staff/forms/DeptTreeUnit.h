#pragma once

#include <QTreeWidget>

// The department tree of the staff form, drawn as an organisation chart: every department a
// box (aqua border when it has sub-departments, yellow otherwise; the selected one's name in
// red), blue lines joining each box to its parent's. Each node keeps its department code.
class TDeptTree : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int ItemHeight = 65;
    static constexpr int CodeRole = Qt::UserRole;

    explicit TDeptTree(QWidget *parent = nullptr);

    static QString codeOf(const QTreeWidgetItem *item);
    // The node of a department code (trailing blanks ignored), or nullptr.
    QTreeWidgetItem *findCode(const QString &code) const;
    // Every code of the tree.
    QStringList codes() const;

    // The box drawn for a node, in viewport coordinates.
    QRect boxRect(const QTreeWidgetItem *item) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The boxes and their lines replace the branch marks (and the selection colour behind them).
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
};
