#pragma once

#include <QDate>
#include <QGroupBox>
#include <QString>

#include <optional>

class QCheckBox;
class OptionalDateEdit;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TComboKeyBox;
class TDataTypeEdit;
struct TDestine;
struct TService;

// The customer windows a panel's picture buttons open for its customer.
enum class CustomerWindow { ConsumeHistory, Comments, Photos, SpecialDays };

// One telephone line of the booking form: the call, the caller's file and history, and the
// booking. The form holds two, for lines 1 and 2; their controls carry the same names, those of
// line 2 with the suffix "2" (edtPhone2, spbLog2, ...), and the picture buttons are numbered
// SpeedButton1-4 on line 1 and SpeedButton5-8 on line 2.
//
// The phone box holds the line digit and then the number; wherever the number is used it is
// the trimmed box without its first character (so a number typed by hand without the digit
// loses its first digit, as the operators know).
class TDestineLinePanel : public QGroupBox {
    Q_OBJECT

public:
    TDestineLinePanel(int line, QWidget *parent = nullptr);
    ~TDestineLinePanel() override;

    int Line() const { return line; }
    QString LineDigit() const { return QString::number(line); }
    // The caller's number: the trimmed phone box without its line digit.
    QString Number() const;
    // The customer shown; 0 when none (the box is empty or "0").
    int CustomerId() const;

    // Start-up: the selection lists, today's room list for hour 0, the age and today's date.
    void Start();
    // A caller text from the line: call time, phone box, then the phone exit.
    void ReceiveCall(const QString &text);
    // Leaving the phone box: the caller's file, history, call log and recommenders.
    void PhoneExit();
    void ChooseCustomer();
    void RefillRoomList();
    // The hour box changed: the room list follows unless the box is empty.
    void HourChange();
    void ShowAge();
    void ConfirmBooking();
    void SaveCustomer();
    void ClearPanel();
    // The call log: "0" missed calls, "1" answered calls.
    void ShowCallLog(const QString &mode);
    void OpenCustomerWindow(CustomerWindow window);

signals:
    // The phone box or the hour box lost the focus to another control of the form.
    void phoneExited();
    void hourExited();
    // A booking was stored or failed: both panels' room lists are refilled.
    void bookingsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TfrmDestine;

    // A booking further ahead than this many days is asked about first.
    static constexpr int FarAheadDays = 60;

    // The caller's file as the panel shows it.
    struct CustomerFields {
        int servId = 0;
        QString name;
        QString sexText; // "男" or "女"; empty: none selected
        int cardId = 0;
        QString workUnit;
        QString workFunction;
        std::optional<QDate> birthday; // none: nobody knows it
        QString postNbr;
        QString carNbr;
        QString favourite;
        int recommendId = 0;
        QString remark;
    };

    QString name(const char *base) const;
    void buildControls();
    // The one place that fills the customer fields.
    void showCustomerFields(const CustomerFields &customer);
    void showCustomer(const TService &service);
    void showHistory(int servId);
    TDestine bookingRecord() const;
    // True when the day is near, or the operator confirms a day far ahead.
    bool confirmFarAhead(const QDate &day);
    std::optional<int> storeCustomer(TService service);

    const int line;
    // The customer chosen in the picker, kept while the phone box shows his number: another
    // file with the same number must not replace him.
    struct Chosen {
        int servId = 0;
        QString number;
    };
    std::optional<Chosen> chosen;
    bool exiting = false; // inside the phone exit or a call's routing: focus moves are ours

    QLineEdit *edtMonth = nullptr;
    QLineEdit *edtDay = nullptr;
    QLineEdit *edtTime = nullptr;
    QLineEdit *edtPhone = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QLineEdit *edtName = nullptr;
    TComboKeyBox *cmbSex = nullptr;
    TComboKeyBox *cmbCard = nullptr;
    QLineEdit *edtWorkUnit = nullptr;
    QLineEdit *edtWorkFunction = nullptr;
    OptionalDateEdit *tBirthday = nullptr;
    TDataTypeEdit *edtBOld = nullptr;
    QLineEdit *edtPost = nullptr;
    QLineEdit *edtCarNbr = nullptr;
    QLineEdit *edtFavourite = nullptr;
    QLineEdit *edtServID = nullptr;
    TComboKeyBox *cmbRecommend = nullptr;
    TComboKeyBox *cmbRoomType = nullptr;
    TComboKeyBox *cmbRoom = nullptr;
    QLineEdit *edtAverConsume = nullptr;
    QLineEdit *edtPreConsumeType = nullptr;
    QLineEdit *edtPrvCharge = nullptr;
    QLineEdit *edtPecRecord = nullptr;
    QDateEdit *tPrepareTime = nullptr;
    QSpinBox *spHour = nullptr;
    QSpinBox *spMinu = nullptr;
    QCheckBox *ckbAuto = nullptr;
    QPushButton *spbLog = nullptr;
    QPushButton *spbSave = nullptr;
    QPushButton *spbClear = nullptr;
    QPushButton *spbNotRec = nullptr;
    QPushButton *spbRec = nullptr;
    QToolButton *pictureButtons[4] = {}; // consumption history, comments, photos, special days
};
