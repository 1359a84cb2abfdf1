/*
 * Gives the running application fonts that have Chinese glyphs and Qt's Chinese texts.
 */
#include "AppLook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installApplicationFont()
{
    // Starting from the current font keeps its size and weight; only the family list, tried in
    // order, changes.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans"),
                      QStringLiteral("DejaVu Sans")});
    QApplication::setFont(font);
}

void installQtTranslations(QTranslator &translator)
{
    // With this locale and prefix, load looks for qtbase_zh_CN; without it the program goes on
    // after a warning.
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    else
        qWarning("Qt's Chinese translations (qtbase_zh_CN) are missing; install qt6-translations-l10n");
}
