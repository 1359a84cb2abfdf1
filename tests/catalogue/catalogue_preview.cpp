// Renders the nine master-data editors on a small sample menu, rooms and settings to PNG files,
// so they can be looked at without a screen: catalogue_preview /tmp/catalogue [WIDTHxHEIGHT]
// (default 1100x700; 847x650 is the work area of the main window on a 1024 x 768 screen).
#include "CatalogueFixture.h"

#include "FormRegistry.h"

#include <QApplication>
#include <QDir>

// The exit code is the number of images that could not be saved, so 0 means all nine were written.
// The application object comes first because the editors are widgets and need it to exist.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/catalogue");
    QDir().mkpath(folder);
    const QStringList size = QString::fromLocal8Bit(argc > 2 ? argv[2] : "1100x700").split(QLatin1Char('x'));
    // A missing part of the size reads as 0: "800x600" gives 800 by 600, while "900" gives 900 by
    // 0, which counts as empty and falls back to 1100 by 700 when a form is resized.
    const QSize formSize(size.value(0).toInt(), size.value(1).toInt());
    CatalogueFixture f;
    const int kitchen = f.addGroup(QStringLiteral("中厨"));
    const int bar = f.addGroup(QStringLiteral("酒吧"));
    const int cold = f.addSubgroup(QStringLiteral("凉菜类"), kitchen);
    const int braised = f.addSubgroup(QStringLiteral("卤水类"), kitchen);
    const int drinks = f.addSubgroup(QStringLiteral("啤酒类"), bar);
    f.addItem(QStringLiteral("拍黄瓜"), cold, QStringLiteral("PHG"));
    f.addItem(QStringLiteral("卤水拼盆"), braised, QStringLiteral("LSPP"));
    f.addItem(QStringLiteral("卤水金钱肚"), braised, QStringLiteral("LSJQD"));
    const int beer = f.addItem(QStringLiteral("青岛啤酒"), drinks, QStringLiteral("QDPJ"));
    // RESOURCE_GROUP_ID takes the id of the subgroup here, not of the group above it, as the stock
    // editor itself stores it.
    f.db.exec(QStringLiteral("INSERT INTO RESOURCE_INPUT (RESOURCE_ID, RESOURCE_NAME, RESOURCE_GROUP_ID, INPUT_DATE, "
                             "INPUT_NUM, STATE) VALUES (:id, '青岛啤酒', :group, '2026-06-14 00:00:00', 48, 'G0A')"),
              {{"id", beer}, {"group", drinks}});
    const int vip = f.addRoomType(QStringLiteral("贵宾房"));
    const int hall = f.addRoomType(QStringLiteral("大厅"));
    f.addRoomType(QStringLiteral("宴会厅"), QStringLiteral("G0X"));
    // The rooms cover use states 0, 1 and 2, so each row colour of the room list appears in the
    // picture.
    f.addRoom(QStringLiteral("贵宾1"), vip, QStringLiteral("0"), 12);
    f.addRoom(QStringLiteral("贵宾2"), vip, QStringLiteral("1"), 10);
    f.addRoom(QStringLiteral("贵宾3"), vip, QStringLiteral("2"), 10);
    f.addRoom(QStringLiteral("大厅1"), hall, QStringLiteral("0"), 6);
    for (const char *name : {"无卡", "会员卡", "金卡"})
        f.records.card(QString::fromUtf8(name));
    for (const char *name : {"现金", "刷卡", "支票"})
        f.records.payMethod(QString::fromUtf8(name));
    const QList<std::pair<const char *, const char *>> methods = {{"散点", "0"}, {"赠送", "1"}, {"退款", "2"}};
    for (const auto &[name, type] : methods)
        f.records.method(QString::fromUtf8(name), QString::fromUtf8(type));

    int failures = 0;
    for (const char *name : {"TfrmResourceGroup", "TfrmResourceTwoGroup", "TfrmResource", "TfrmRoomType", "TfrmRoom",
                                "TfrmResourceInput", "TfrmCardSet", "TfrmPaySet", "TfrmDoSet"}) {
        std::unique_ptr<QWidget> form(FormRegistry::create(QString::fromLatin1(name)));
        form->resize(formSize.isValid() && !formSize.isEmpty() ? formSize : QSize(1100, 700));
        form->show();
        QApplication::processEvents();
        // RowCount includes the title row, so more than 2 means at least two data rows. The second
        // is made current and its click signal sent by hand, since moving the cell from code is
        // not a mouse click.
        if (auto *grid = form->findChild<TSumGrid *>(); grid && grid->RowCount() > 2) {
            grid->setCurrentCell(1, 2);
            emit grid->OnClick(1, 2);
        }
        // Runs the pending events again so that the fields filled by the click are in the picture.
        QApplication::processEvents();
        if (!form->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png")))
            ++failures;
    }
    return failures;
}
