#pragma once

#include <QLineEdit>

enum TEditDataType { dtString, dtInteger, dtFloat };

// A single-line edit that, for numbers, accepts only digits (and "." for decimals) from the
// keyboard and always reads as a number.
class TDataTypeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int DataType READ dataTypeValue WRITE setDataTypeValue)

public:
    explicit TDataTypeEdit(QWidget *parent = nullptr);
    explicit TDataTypeEdit(TEditDataType type, QWidget *parent = nullptr);

    TEditDataType DataType() const { return m_dataType; }
    void setDataType(TEditDataType type) { m_dataType = type; }

    // The text as the program reads it: for a numeric edit whose text is not a number
    // (empty, two points, letters) "0", which the edit then shows too.
    QString Text();
    void setText(const QString &text) { QLineEdit::setText(text); }

    // Whether text passes as a decimal number: digits with at most one point, not empty.
    static bool isNumberText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int dataTypeValue() const { return m_dataType; }
    void setDataTypeValue(int type) { m_dataType = TEditDataType(type); }

    TEditDataType m_dataType = dtString;
};
