#pragma once

#include <QWidget>

class QTimer;
class QToolButton;
class TDestineLinePanel;

// Telephone bookings: two identical panels side by side, one per telephone line, so two calls
// can be taken at once. Caller text from the caller-ID source (if one is set up) is polled every
// 2 seconds and routed to the panel of its line digit.
class TfrmDestine : public QWidget {
    Q_OBJECT

public:
    explicit TfrmDestine(QWidget *parent = nullptr);
    ~TfrmDestine() override;

    TDestineLinePanel *Panel(int line) const { return line == 2 ? panel2 : panel1; }

public slots:
    void FormCreate();
    void TimerTimer();

    void edtPhoneExit();
    void edtPhone2Exit();
    void spbChooseServClick();
    void spbChooseServ2Click();
    void cmbRoomTypeChange();
    void cmbRoomType2Change();
    void tPrepareTimeChange();
    void tPrepareTime2Change();
    void spHourChange();
    void spHour2Change();
    void spHour2Exit();
    void tBirthdayChange();
    void tBirthday2Change();
    void spbLogClick();
    void spbLog2Click();
    void spbSaveClick();
    void spbSave2Click();
    void spbClearClick();
    void spbClear2Click();
    void spbNotRecClick();
    void spbNotRec2Click();
    void spbRecClick();
    void spbRec2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();

private:
    struct PanelHandlers;
    void wire(TDestineLinePanel *panel, const PanelHandlers &handlers);
    void refillRoomLists();

    TDestineLinePanel *panel1 = nullptr;
    TDestineLinePanel *panel2 = nullptr;
    QToolButton *SpeedButton9 = nullptr;
    QTimer *Timer = nullptr;
};
