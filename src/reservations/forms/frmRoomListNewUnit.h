#pragma once

#include "ResultTable.h"

#include <QDate>
#include <QList>
#include <optional>
#include <QStringList>

#include <QWidget>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class DeskFollower;
class TComboKeyBox;
class TDataTypeEdit;

// The room status board: every room as a coloured tile with its use state for a day and meal
// slot, 64 tiles to a page, refreshed every 5 seconds. It only shows; it starts no action.
class TfrmRoomListNew : public QWidget {
    Q_OBJECT

public:
    static constexpr int TilesPerPage = 64;
    static constexpr int TilesPerRow = 8;

    explicit TfrmRoomListNew(QWidget *parent = nullptr);
    ~TfrmRoomListNew() override;

    int CurrentPage() const { return currentPage; }
    int PageCount() const { return pageCount; }

public slots:
    // Mode "0" shows day; any other mode shows today.
    void OpenRoomBoard(const QString &mode);
    void OpenRoomBoard(const QString &mode, const QDate &day);

    void timeInfoTimer();
    void timeUpdateRoomTimer();
    void bitPreClick();
    void bitNextClick();
    void cmbDayFlagChange();

private:
    void buildControls();
    void reload();
    void drawPage();
    void colourTiles();
    void setTile(int index, const QString &text);
    void colourTile(int index);
    void countPages();
    void showCount(std::optional<int> rooms);
    // Without room types or rooms the board says what comes first and offers their editors.
    void showGuide(int roomTypes, std::optional<int> rooms);
    void openEditor(const QString &className);
    void showDaysOfToday();
    QString roomName(int row) const { return boardList.cell(row, QStringLiteral("客房名称")).trimmed(); }

    QLabel *panTitle = nullptr;
    QLabel *labTime = nullptr;
    QLabel *labDays = nullptr; // today's customer days, when there are any
    TDataTypeEdit *edtDesNum = nullptr;
    QFrame *panGuide = nullptr;
    QLabel *labGuide = nullptr;
    QPushButton *btnRoomType = nullptr;
    QPushButton *btnRoom = nullptr;
    QList<QTextEdit *> tiles;
    QStringList tileTexts; // what each tile shows now
    QPushButton *bitPre = nullptr;
    QPushButton *bitNext = nullptr;
    QDateEdit *tBegTime = nullptr;
    TComboKeyBox *cmbDayFlag = nullptr;
    TComboKeyBox *cmbRoomType = nullptr;
    QTimer *timeInfo = nullptr;
    QTimer *timeUpdateRoom = nullptr;
    // Another desk's booking, bill or checkout shows at once; the timer stays as the fallback.
    DeskFollower *follower = nullptr;

    // The rows of the last successful ShowRoomUseState, drawn as tiles.
    ResultTable boardList;
    int currentPage = 1;
    int pageCount = 1;
    int roomTypeCount = 0;
    bool opening = false;
};
