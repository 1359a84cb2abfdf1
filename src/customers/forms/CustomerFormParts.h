#pragma once

#include "PayBillClassUnit.h"
#include "ServImageClassUnit.h"
#include "frmChooseServUnit.h"

#include <QDialog>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// Small pieces the customer windows share.
namespace CustomerForms {

// A button that never acts on Enter in a field (Enter moves on to the next field).
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);
// A one-line edit named for tests, its accessible name the visible label; 0 = no length limit.
QLineEdit *edit(QWidget *parent, const QString &name, const QString &label, int maxLength = 0,
                bool readOnly = false);
// A date picker with the program's date format "yyyy年-MM月-dd日" and up-down arrows.
QDateEdit *dateEdit(QWidget *parent, const QString &name, const QString &label);
// The same look for a picker made by the caller (one that may hold no date).
QDateEdit *dateEdit(QDateEdit *d, const QString &name, const QString &label);
QLabel *label(QWidget *parent, const QString &text, QWidget *buddy = nullptr);

// Runs the customer picker modally over parent's window; the chosen customer, or nothing when it
// was cancelled.
std::optional<TChosenService> chooseCustomer(QWidget *parent);

// Runs the steps of one unit of work in one write transaction and commits. False when the
// transaction could not begin, a step failed (everything is rolled back) or the commit failed;
// the caller then shows its action's failure text.
bool inTransaction(const std::function<bool()> &steps);

} // namespace CustomerForms

// A customer window that is a working form embedded in the main window and, for one customer,
// a modal window of the booking form, the front desk or the customer file.
class TCustomerWindow : public QDialog {
    Q_OBJECT

public:
    explicit TCustomerWindow(QWidget *parent = nullptr);

protected:
    // Shows the window modally through the modal-runner seam.
    int showModally();
    void keyPressEvent(QKeyEvent *event) override;
};

// The picture area of the photo panel and the photo viewer: shows a photo by its stored type at
// its own size in a scrolling area, or says in words why it cannot.
class TPhotoView : public QScrollArea, public PhotoSurface {
    Q_OBJECT

public:
    static inline const QString NoPhotoText = QStringLiteral("没有相片");

    explicit TPhotoView(QWidget *parent = nullptr);

    void showPhoto(const TServPhoto &photo) override;
    // A picture file chosen but not stored yet.
    void showFile(const QString &fileName);
    // Empties the area and shows text instead (empty: nothing at all).
    void showText(const QString &text);

    bool hasPicture() const;
    QSize pictureSize() const;
    QString shownText() const;
    // The ROW_ID of the stored photo shown (also when it could only be described); 0 otherwise.
    int shownRowId() const { return m_rowId; }

private:
    void show(const QByteArray &bytes, const QString &type);

    QLabel *m_picture = nullptr;
    int m_rowId = 0;
};

// The statistics pop-up menu of a customer, as a Qt menu at the mouse.
class TQtStatsMenu final : public StatsMenu {
public:
    explicit TQtStatsMenu(QWidget *parent);
    ~TQtStatsMenu() override;

    void clear() override;
    void addItem(const QString &text) override;
    void popupAtMouse() override;

    QMenu *menu() const { return m_menu; }

private:
    QMenu *m_menu;
};
