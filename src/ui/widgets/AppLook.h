#pragma once

class QTranslator;

// What every program of ours sets up right after creating its application object.
// Chinese must never fall back to Japanese glyph shapes, so the font families are named outright.
void installApplicationFont();
// Qt's own buttons read 是/否/确定/取消 (translator must live as long as the application).
void installQtTranslations(QTranslator &translator);
