/*
 * Restricts a line edit to numbers in two stages. keyPressEvent refuses wrong characters as they
 * are typed, and Text() catches what came in by paste or from code, replacing it with "0" on
 * reading. A dtString edit passes both stages unchanged.
 */
#include "DataTypeEdit.h"

#include <QKeyEvent>

TDataTypeEdit::TDataTypeEdit(QWidget *parent) : QLineEdit(parent) {}

TDataTypeEdit::TDataTypeEdit(TEditDataType type, QWidget *parent) : QLineEdit(parent), m_dataType(type) {}

bool TDataTypeEdit::isNumberText(const QString &text)
{
    int digits = 0;
    int points = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    // "5." and ".5" pass, while "." and an empty text have no digit and "1.2.3" has too many
    // points. A sign fails in the loop, so "-5" isn't a number here.
    return digits > 0 && points <= 1;
}

QString TDataTypeEdit::Text()
{
    const QString current = QLineEdit::text();
    if (m_dataType == dtString || isNumberText(current))
        return current;
    QLineEdit::setText(QStringLiteral("0"));
    return QStringLiteral("0");
}

void TDataTypeEdit::keyPressEvent(QKeyEvent *event)
{
    // Only typed characters are filtered; navigation keys and shortcuts (paste included) pass.
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m_dataType != dtString && !typed.isEmpty() && !shortcut) {
        for (const QChar c : typed) {
            if (c.category() == QChar::Other_Control)
                continue; // backspace, Enter
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            const bool point = c == QLatin1Char('.') && m_dataType == dtFloat;
            if (!digit && !point) {
                // One refused character drops the whole key event, and ignoring it lets it travel
                // on to the parent widget.
                event->ignore();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}
