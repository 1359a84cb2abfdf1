#pragma once

#include <QString>

// Every message box of the program goes through this seam, so texts, captions and answers
// can be checked without a screen.
enum class MessageIcon { None, Information, Warning, Error, Question };

enum class MessageButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8 };

// A set of buttons, e.g. MessageButton::Yes | MessageButton::No.
using MessageButtons = int;
constexpr MessageButtons operator|(MessageButton a, MessageButton b) { return int(a) | int(b); }

struct MessageBox {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = int(MessageButton::Ok);
    QString details = QString(); // shown under the box's details button (a driver's own text)
};

class Messages {
public:
    virtual ~Messages() = default;
    // Shows the box modally and returns the button the user pressed.
    virtual MessageButton show(const MessageBox &box) = 0;

    // The shapes the program uses: an OK box with a caption and icon, and a Yes/No question.
    // A plain box: the text and OK, no caption of its own and no icon.
    void plain(const QString &text);
    void inform(const QString &text, const QString &caption = QStringLiteral("提示"));
    void warn(const QString &text, const QString &caption);
    void error(const QString &text, const QString &caption = QStringLiteral("错误"));
    bool askYesNo(const QString &text, const QString &caption = QStringLiteral("提示"));
};
