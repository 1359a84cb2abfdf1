#pragma once

#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

// Reads a printed PDF back: every word with its page and its box in millimetres from the page's
// top-left corner, through poppler's `pdftotext -bbox`. Texts are normalised to NFKC, because
// some CJK glyphs of the Noto fonts come back as the radicals that share them (⼾ for 户).
namespace PdfText {

constexpr double MillimetresPerPoint = 25.4 / 72.0;

// NFKC, then the simplified characters whose glyph the font shares with a radical that NFKC
// leaves alone (⻥ for 鱼) or turns into the traditional form (⼾ -> 戶 for 户). We print simplified
// Chinese only.
inline QString normalised(const QString &text)
{
    static const QHash<char16_t, char16_t> simplified{
        {0x2EC5, 0x89C1}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ED0, 0x9485},
        {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE},
        {0x2EDC, 0x98DE}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F},
        {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE}, {0x2EEC, 0x9F50},
        {0x2EEE, 0x9F7F}, {0x2EF0, 0x9F99}, {0x6236, 0x6237}};
    QString result = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : result)
        c = QChar(simplified.value(c.unicode(), c.unicode()));
    return result;
}

struct Word {
    int page = 0; // from 1
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0; // millimetres
};

struct Document {
    QString error; // empty when the file was read
    QList<Word> words;
    int pages = 0;
    double pageWidth = 0, pageHeight = 0; // millimetres, of the first page

    bool ok() const { return error.isEmpty(); }

    // The words that start with prefix, in reading order.
    QList<Word> find(const QString &prefix) const
    {
        QList<Word> found;
        for (const Word &word : words)
            if (word.text.startsWith(prefix))
                found.append(word);
        return found;
    }
    std::optional<Word> first(const QString &prefix) const
    {
        const QList<Word> found = find(prefix);
        return found.isEmpty() ? std::nullopt : std::optional<Word>(found.first());
    }
    QList<Word> onPage(int page) const
    {
        QList<Word> found;
        for (const Word &word : words)
            if (word.page == page)
                found.append(word);
        return found;
    }
    // The words of a page whose top lies within tolerance of top, left to right.
    QList<Word> line(int page, double top, double tolerance = 0.8) const
    {
        QList<Word> found;
        for (const Word &word : words)
            if (word.page == page && std::abs(word.top - top) <= tolerance)
                found.append(word);
        std::sort(found.begin(), found.end(), [](const Word &a, const Word &b) { return a.left < b.left; });
        return found;
    }
    // The texts of such a line joined by blanks.
    QString lineText(int page, double top, double tolerance = 0.8) const
    {
        QStringList texts;
        for (const Word &word : line(page, top, tolerance))
            texts.append(word.text);
        return texts.join(QLatin1Char(' '));
    }
};

inline Document read(const QString &pdfPath)
{
    Document document;
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        document.error = QStringLiteral("pdftotext is missing: install poppler-utils");
        return document;
    }
    if (!QFile::exists(pdfPath)) {
        document.error = QStringLiteral("no PDF at ") + pdfPath;
        return document;
    }
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath,
                              QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        document.error = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return document;
    }
    const QByteArray output = process.readAllStandardOutput();
    QXmlStreamReader xml(output);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const auto mm = [&](const char *name) {
            return attributes.value(QLatin1String(name)).toDouble() * MillimetresPerPoint;
        };
        if (xml.name() == QLatin1String("page")) {
            ++document.pages;
            if (document.pages == 1) {
                document.pageWidth = mm("width");
                document.pageHeight = mm("height");
            }
        } else if (xml.name() == QLatin1String("word")) {
            Word word;
            word.page = document.pages;
            word.left = mm("xMin");
            word.top = mm("yMin");
            word.right = mm("xMax");
            word.bottom = mm("yMax");
            word.text = normalised(xml.readElementText());
            document.words.append(word);
        }
    }
    if (xml.hasError())
        document.error = QStringLiteral("unreadable pdftotext output: %1 at line %2")
                             .arg(xml.errorString())
                             .arg(xml.lineNumber());
    return document;
}

} // namespace PdfText
