/*
 * Shows departments as a tree of outlined boxes joined by lines. A delegate paints each box, and
 * the tree's own paintEvent then adds the connectors on top. Both take the box position from
 * boxRect, so boxes and lines stay aligned when its geometry changes. Department codes sit in the
 * items under CodeRole and are read through codeOf.
 */
#include "DeptTreeUnit.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int BoxTopGap = 10;
constexpr int BoxBottomGap = 20;
constexpr int BoxPadding = 16;
constexpr int BoxMinWidth = 110;

const QColor ParentFill(0xE6, 0xF2, 0xF2);
const QColor LeafFill(0xFE, 0xFF, 0xD9);
const QColor ParentBorder(0x00, 0xC8, 0xC8); // aqua, a shade darker to read on white
const QColor LeafBorder(0xE0, 0xC0, 0x00);   // yellow, likewise
const QColor ConnectorColour(Qt::blue);

// Lets findCode match codes that differ only in trailing blanks, such as "01" and "01 ".
QString trimmedRight(QString code)
{
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return code;
}

// Draws each node as its box; the tree itself draws the lines between the boxes.
class DeptBoxDelegate : public QStyledItemDelegate {
public:
    explicit DeptBoxDelegate(TDeptTree *tree)
        : QStyledItemDelegate(tree)
        , tree(tree)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TDeptTree::ItemHeight);
        // Uses the same width rule as boxRect, and the two have to change together. The extra 8
        // pixels cover the 2 by which the box is set in and leave 6 to its right.
        size.setWidth(std::max(BoxMinWidth, option.fontMetrics.horizontalAdvance(index.data().toString()) + 2 * BoxPadding) + 8);
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QTreeWidgetItem *item = tree->itemFromIndex(index);
        if (!item)
            return;
        const QRect box = tree->boxRect(item);
        const bool hasChildren = item->childCount() > 0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // A selected box is told apart by a thicker outline and red text, since the base class
        // paint is not called.
        painter->setPen(QPen(hasChildren ? ParentBorder : LeafBorder, (option.state & QStyle::State_Selected) ? 2 : 1));
        painter->setBrush(hasChildren ? ParentFill : LeafFill);
        // With a one pixel pen, drawRect paints one pixel beyond the given width and height;
        // shrinking by 1 keeps that outline inside the box.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen((option.state & QStyle::State_Selected) ? Qt::red : Qt::black);
        painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, index.data().toString());
        painter->restore();
    }

private:
    TDeptTree *tree;
};

} // namespace

TDeptTree::TDeptTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(28);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DeptBoxDelegate(this));
    // The selected box shows its name in red; no highlight colour is painted behind the row.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::Highlight, Qt::transparent);
    setPalette(colours);
}

QString TDeptTree::codeOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, CodeRole).toString() : QString();
}

// Returns the first match in tree order, collapsed branches included, or nullptr when no item has
// the code.
QTreeWidgetItem *TDeptTree::findCode(const QString &code) const
{
    const QString wanted = trimmedRight(code);
    // The iterator accepts only a non-const tree, hence the cast; nothing is changed here.
    for (QTreeWidgetItemIterator it(const_cast<TDeptTree *>(this)); *it; ++it)
        if (trimmedRight(codeOf(*it)) == wanted)
            return *it;
    return nullptr;
}

QStringList TDeptTree::codes() const
{
    QStringList list;
    for (QTreeWidgetItemIterator it(const_cast<TDeptTree *>(this)); *it; ++it)
        list.append(codeOf(*it));
    return list;
}

// A text 100 pixels wide gives 100 + 2 * 16 = 132; one of 60 gives 92 and is raised to 110. A row
// 60 high leaves a box 30 high, starting 10 below the row's top.
QRect TDeptTree::boxRect(const QTreeWidgetItem *item) const
{
    const QRect row = visualItemRect(item);
    const int width = std::max(BoxMinWidth, fontMetrics().horizontalAdvance(item->text(0)) + 2 * BoxPadding);
    return QRect(row.left() + 2, row.top() + BoxTopGap, width, row.height() - BoxTopGap - BoxBottomGap);
}

void TDeptTree::paintEvent(QPaintEvent *event)
{
    // The base class has to paint first, or the rows would cover the connectors.
    QTreeWidget::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(QPen(ConnectorColour, 2));
    // Each child joins its parent: from the middle of its left edge across to below the parent's
    // left edge, then up to the parent's box.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        const QTreeWidgetItem *parentItem = item->parent();
        // Top-level items have no parent to join, and items that are hidden or under a collapsed
        // parent have no visible box.
        if (!parentItem || !parentItem->isExpanded() || item->isHidden() || visualItemRect(item).isEmpty())
            continue;
        const QRect box = boxRect(item);
        const QRect parentBox = boxRect(parentItem);
        // Children are indented by 28, so in a left-to-right layout the horizontal piece is 28 -
        // 10 = 18 pixels long.
        const int x = parentBox.left() + 10;
        const int y = box.center().y();
        painter.drawLine(QPoint(box.left(), y), QPoint(x, y));
        // QRect::bottom() is the last row inside the box, so the line ends one pixel below it.
        painter.drawLine(QPoint(x, y), QPoint(x, parentBox.bottom() + 1));
    }
}
