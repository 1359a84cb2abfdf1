// Reading .xlsx workbooks: a zip archive (libzip) of XML parts, each read as a stream
// (QXmlStreamReader fed in chunks), so a sheet of 60,000 rows is never held whole in memory.

#include "WorkbookReaders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Reads a zipped XML workbook part by part, unpacking each part in chunks through XmlPart, which
// feeds the XML reader and enforces the size limits. Opening goes in a fixed order: the relations
// lead to the workbook part, that gives the sheet names and their parts, and then the shared texts
// are loaded. Only after that can readSheet run, since its cells refer to shared texts by index.
// It turns the token stream into rows and hands each one to the caller's handler as it ends. The
// first failure in a part is kept as text and passed up through the error argument.
const QString Damaged = QStringLiteral("工作簿文件不完整或已损坏（%1）。");

using namespace WorkbookLimits;

// A cell of MaxCellChars characters, each written as a character reference, fits well within.
constexpr qint64 MaxTokenBytes = qint64(1) << 20;

// One part of the archive, fed to an XML reader as it is unpacked. What it may unpack to is
// bounded (its size and how far it may grow from its packed size), before and while it is
// read, so an archive bomb costs neither time nor memory.
class XmlPart {
public:
    // `label` names the part in messages ("工作表 Sheet1"); empty: its name in the archive.
    XmlPart(zip_t *archive, const QString &name, const QString &label = QString())
        : partName(name)
        , label(label.isEmpty() ? name : label)
    {
        // libzip fills only the fields it flags as valid, so both sizes are taken together or stay
        // at -1, meaning unknown.
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0) {
            failure = Damaged.arg(QStringLiteral("缺少 %1").arg(name));
            return;
        }
        if ((stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE)) {
            // The sizes are unsigned 64-bit in the archive. Without the clamp a value of 2^63 or
            // more would turn negative here and slip under every limit.
            declaredSize = qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(1) << 62));
            packedSize = qint64(qMin<zip_uint64_t>(stat.comp_size, zip_uint64_t(1) << 62));
        }
        // An unknown size of -1 passes; feed() then checks the bytes as they arrive. On refusal
        // the file stays null and failure holds the reason.
        if (!withinLimits(declaredSize))
            return;
        file = zip_fopen(archive, name.toUtf8().constData(), 0);
        if (!file)
            failure = Damaged.arg(QStringLiteral("缺少 %1").arg(name));
    }
    ~XmlPart()
    {
        if (file)
            zip_fclose(file);
    }
    // A copy would close the same zip file twice.
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    bool isOpen() const { return file != nullptr; }

    // The next token; Invalid at a real error (error() says which) or after EndDocument.
    QXmlStreamReader::TokenType next()
    {
        // Running out of data is not final for QXmlStreamReader: after addData it resumes where it
        // stopped. So a premature end leads to another chunk and another try, and any other error
        // ends the part.
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token != QXmlStreamReader::Invalid) {
                // A finished token proves the reader is making progress, so the allowance for a
                // single token starts again.
                fedSinceToken = 0;
                return token;
            }
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed()) {
                // feed() may already have named a more exact reason, such as a limit, which the
                // general XML error must not replace.
                if (failure.isEmpty())
                    failure = Damaged.arg(QStringLiteral("%1 第 %2 行：%3")
                                              .arg(partName)
                                              .arg(xml.lineNumber())
                                              .arg(xml.errorString()));
                return QXmlStreamReader::Invalid;
            }
        }
    }

    // Callers read names, attributes and text from it, but advance it only through next(), which
    // does the feeding.
    QXmlStreamReader xml;
    // Empty until something goes wrong; set by the constructor, next() or feed().
    QString failure;

private:
    // More of the unpacked part; false at its end (or on a read error, e.g. a checksum that does
    // not match, which is how a truncated archive shows up here).
    bool feed()
    {
        // With no open file this returns false at once. So next() also works on a part that failed
        // to open: it gives Invalid and the constructor's failure stands.
        if (!file || atEnd)
            return false;
        char buffer[1 << 16];
        const zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
        if (read < 0) {
            failure = Damaged.arg(QStringLiteral("%1：%2").arg(partName, QString::fromUtf8(zip_file_strerror(file))));
            return false;
        }
        if (read == 0) {
            atEnd = true;
            return false;
        }
        unpacked += read;
        // The XML reader keeps a text or tag in memory until it is whole: one that does not end
        // within MaxTokenBytes is no cell of a spreadsheet, and goes no further.
        fedSinceToken += read;
        // With chunks of 65,536 bytes, 16 full ones reach exactly 1,048,576 and pass; a 17th
        // without a token in between is refused.
        if (fedSinceToken > MaxTokenBytes) {
            failure = QStringLiteral("%1 中有一段超过 %2 MB 的文字或标记（一个单元格最多 %3 个字符），工作簿未读入。")
                          .arg(label, megabytes(MaxTokenBytes), QString::number(MaxCellChars));
            return false;
        }
        // The sizes in the archive are only claims. The ratio was judged on the declared size, so
        // a part that grows beyond it is refused before the extra bytes reach the XML reader.
        if (declaredSize >= 0 && unpacked > declaredSize) {
            failure = Damaged.arg(QStringLiteral("%1 解压后比记录的大小（%2 字节）更大").arg(label, QString::number(declaredSize)));
            return false;
        }
        // Applies the limits to the real count as well, which matters when the archive recorded no
        // sizes.
        if (!withinLimits(unpacked))
            return false;
        // The bytes are copied into the array, because the buffer is gone when this call returns.
        xml.addData(QByteArray(buffer, int(read)));
        return true;
    }

    // False (with the failure naming the limit) when the part unpacks to more than it may.
    bool withinLimits(qint64 size)
    {
        if (size > MaxPartBytes) {
            failure = QStringLiteral("%1 解压后超过 %2 MB 的上限，工作簿未读入。").arg(label, megabytes(MaxPartBytes));
            return false;
        }
        // Small parts may compress by any factor, since below RatioFloorBytes they cost little. A
        // packed size of 0 counts as 1, which also keeps the division in the message valid.
        if (packedSize >= 0 && size >= RatioFloorBytes && size > MaxPackRatio * qMax<qint64>(packedSize, 1)) {
            failure = QStringLiteral("%1 解压后是压缩大小的 %2 倍，超过 %3 倍的上限（可能是恶意文件），工作簿未读入。")
                          .arg(label, QString::number(size / qMax<qint64>(packedSize, 1)),
                               QString::number(MaxPackRatio));
            return false;
        }
        return true;
    }

    QString partName;
    QString label;
    qint64 declaredSize = -1;
    qint64 packedSize = -1;
    qint64 unpacked = 0;
    // Bytes fed since the last complete token, counted separately from the total in unpacked.
    qint64 fedSinceToken = 0;
    zip_file_t *file = nullptr;
    bool atEnd = false;
};

// Text of the cell types that carry it: "_xHHHH_" stands for a character XML cannot hold.
QString unescaped(QString text)
{
    // Most texts hold no escape and are returned without building a copy character by character.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters: in "_x000D_" the digits sit at offsets 2 to 5 and the
        // closing underscore at 6.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                // Together with the loop's own step this passes all seven characters, so the
                // closing underscore cannot open another escape. "_x005F_x000D_" therefore becomes
                // the literal text "_x000D_".
                i += 6;
                continue;
            }
        }
        // Anything that is not a valid escape stays as written, its underscore included.
        out.append(text[i]);
    }
    return out;
}

// Column index from a cell reference ("B12" -> 1); -1 when it has no letters, MaxColumns when
// it lies beyond the last column a spreadsheet has (or its letters are not A to Z).
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t letter = reference[i].toUpper().unicode();
        // Stopping once the value exceeds MaxColumns keeps a long run of letters from overflowing
        // the int.
        if (letter < u'A' || letter > u'Z' || column > MaxColumns)
            return MaxColumns;
        // Letters are digits of base 26 that run from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28,
        // and index 27 after the subtraction below. "XFD" gives 16384, index 16383.
        column = column * 26 + (letter - u'A' + 1);
    }
    return i == 0 ? -1 : qMin(column - 1, MaxColumns);
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView localName)
{
    // Compares the name without its namespace prefix, so "id" finds "r:id" whatever prefix the
    // file uses. A missing attribute gives an empty string.
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == localName)
            return a.value().toString();
    return QString();
}

// A cell's type attribute, compared once per cell instead of as text.
enum class CellType { Number, Shared, InlineText, FormulaText, Other };

// Only exact, lower-case type names match. Anything unknown falls through to Number, where
// makeCell refuses text that does not parse.
CellType cellTypeOf(QStringView t)
{
    if (t == u"s")
        return CellType::Shared;
    if (t == u"inlineStr")
        return CellType::InlineText;
    if (t == u"str")
        return CellType::FormulaText;
    if (t == u"e" || t == u"d")
        return CellType::Other; // an error value or an ISO date: kept as written
    return CellType::Number;    // "n" (or none) and "b"
}

// Keeps the archive open between calls, because each readSheet unpacks its sheet afresh.
class XlsxReader final : public WorkbookReader {
public:
    ~XlsxReader() override
    {
        // Closes the archive without writing anything back. The XmlPart objects are locals of the
        // methods, so their files are closed before this.
        if (archive)
            zip_discard(archive);
    }

    bool openArchive(const QString &path, QString *error)
    {
        int code = 0;
        // ZIP_CHECKCONS makes libzip compare the archive's own records with each other and refuse
        // to open it when they disagree.
        archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!archive) {
            zip_error_t zerror;
            zip_error_init_with_code(&zerror, code);
            *error = Damaged.arg(QString::fromUtf8(zip_error_strerror(&zerror)));
            // The error object owns the message text, so it is released only after the text has
            // been copied into *error.
            zip_error_fini(&zerror);
            return false;
        }
        // Stops at the first step that fails, with that step's message in *error.
        return readSheetList(error) && readSharedStrings(error);
    }

    QStringList sheetNames() const override { return names; }

    bool readSheet(const QString &name, const RowHandler &onRow, QString *error) override
    {
        if (!sheetParts.contains(name)) {
            *error = QStringLiteral("工作簿中没有名为 %1 的工作表。").arg(name);
            return false;
        }
        XmlPart part(archive, sheetParts.value(name), QStringLiteral("工作表 %1").arg(name));
        if (!part.isOpen()) {
            *error = part.failure;
            return false;
        }
        // Builds the text for an error message, so its cost falls only on a cell that is refused.
        const auto cellName = [&](int column, int row) {
            return QStringLiteral("工作表 %1 的单元格 %2%3").arg(name, columnLetters(column), QString::number(row));
        };
        WorkbookRow cells;
        WorkbookCell cell;
        QString value;
        CellType type = CellType::Number;
        int rowNumber = 0;
        int column = 0;
        int nextColumn = 0;
        // Text counts only in certain elements. These flags are set at start tags and cleared at
        // end tags, because the reader delivers a flat stream and not a tree.
        bool inValue = false, inInline = false, inPhonetic = false, inText = false;
        for (;;) {
            switch (part.next()) {
            case QXmlStreamReader::StartElement: {
                const QStringView element = part.xml.name();
                if (element == u"row") {
                    // Kept in a named variable because the string view taken from it below points
                    // into it.
                    const QXmlStreamAttributes attributes = part.xml.attributes();
                    const QStringView r = attributes.value(QLatin1StringView("r"));
                    bool ok = true;
                    // A row without a number follows the one before it: after row 5 comes 6, and
                    // the first is 1. A number that does not parse leaves ok false and is refused
                    // below.
                    rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt(&ok);
                    if (!ok || rowNumber < 1) {
                        *error = Damaged.arg(QStringLiteral("工作表 %1 的行号 %2").arg(name, r.left(20).toString()));
                        return false;
                    }
                    // Cells are collected per row, so those of the previous row must go before the
                    // first cell of this one.
                    cells.clear();
                    nextColumn = 0;
                } else if (element == u"c") {
                    const QXmlStreamAttributes attributes = part.xml.attributes();
                    const int at = columnOf(attributes.value(QLatin1StringView("r")));
                    // A cell without a usable reference takes the place after the previous cell:
                    // following C3 (index 2) it lands in index 3, column D.
                    column = at >= 0 ? at : nextColumn;
                    // Must come before the cell is stored, because the row is resized to reach its
                    // column. It also catches the MaxColumns that columnOf returns for bad
                    // letters.
                    if (column >= MaxColumns) {
                        *error = QStringLiteral("工作表 %1 第 %2 行的单元格超出了最后一列 XFD，工作簿未读入。")
                                     .arg(name, QString::number(rowNumber));
                        return false;
                    }
                    type = cellTypeOf(attributes.value(QLatin1StringView("t")));
                    value.clear();
                } else if (element == u"v") {
                    inValue = true;
                } else if (element == u"is") {
                    inInline = true;
                } else if (element == u"rPh") {
                    inPhonetic = true;
                } else if (element == u"t") {
                    // An inline text may be split over several runs, whose pieces are joined.
                    // Phonetic hints in rPh are readings of the same text and would double it.
                    inText = inInline && !inPhonetic;
                }
                break;
            }
            case QXmlStreamReader::Characters:
                if (inValue || inText) {
                    // One value may arrive in several pieces, so the limit applies to the sum and
                    // is tested before the piece is added.
                    if (value.size() + part.xml.text().size() > MaxCellChars) {
                        *error = QStringLiteral("%1 超过 %2 个字符的上限，工作簿未读入。")
                                     .arg(cellName(column, rowNumber), QString::number(MaxCellChars));
                        return false;
                    }
                    value.append(part.xml.text());
                }
                break;
            case QXmlStreamReader::EndElement: {
                const QStringView element = part.xml.name();
                if (element == u"v") {
                    inValue = false;
                } else if (element == u"t") {
                    inText = false;
                } else if (element == u"rPh") {
                    inPhonetic = false;
                } else if (element == u"is") {
                    inInline = false;
                } else if (element == u"c") {
                    // The cell is complete only here: its type came from the start tag and its
                    // text from the tokens between.
                    if (!makeCell(type, value, cell)) {
                        *error = Damaged.arg(cellName(column, rowNumber));
                        return false;
                    }
                    if (cell.kind != WorkbookCell::Kind::Empty) {
                        // Cells are placed by column index, so gaps are filled with default cells
                        // and a later cell with a smaller column still finds its place.
                        if (cells.size() <= column)
                            cells.resize(column + 1);
                        cells[column] = cell;
                    }
                    // Advances for empty cells too, so a following cell without a reference is not
                    // shifted to the left.
                    nextColumn = column + 1;
                } else if (element == u"row" && !cells.isEmpty()) {
                    // Rows with no filled cell are neither counted nor reported.
                    if (!countRow(name, rowNumber, error))
                        return false;
                    // The handler can end the reading early; this counts as success and the rest
                    // of the sheet is not unpacked.
                    if (!onRow(rowNumber, cells))
                        return true;
                }
                break;
            }
            case QXmlStreamReader::EndDocument:
                return true;
            case QXmlStreamReader::Invalid:
                *error = part.failure;
                return false;
            default:
                break;
            }
        }
    }

private:
    bool makeCell(CellType type, const QString &value, WorkbookCell &cell) const
    {
        // The caller reuses one cell object, so the kind and text of the previous cell must be
        // cleared first.
        cell = WorkbookCell();
        if (type == CellType::InlineText || type == CellType::FormulaText || type == CellType::Other) {
            if (!value.isEmpty()) {
                cell.kind = WorkbookCell::Kind::Text;
                // Error values and ISO dates keep any "_x" sequence as it stands; only the text
                // types are decoded.
                cell.text = type == CellType::Other ? value : unescaped(value);
            }
            return true;
        }
        // An empty value means an empty cell, which is valid and not damage.
        if (value.isEmpty())
            return true;
        bool ok = false;
        if (type == CellType::Shared) {
            const int index = value.toInt(&ok);
            // The index comes from the file. With three shared texts 0 to 2 are valid; 3, -1 or
            // "abc" mark the sheet as damaged.
            if (!ok || index < 0 || index >= shared.size())
                return false;
            cell.kind = WorkbookCell::Kind::Text;
            cell.text = shared.at(index);
            return true;
        }
        cell.number = value.toDouble(&ok);
        cell.kind = WorkbookCell::Kind::Number;
        // Text that is no number makes the cell damaged, so the Number kind set above is not used
        // in that case.
        return ok;
    }

    // The parts that lead from the archive to its sheets: the package's relations name the
    // workbook, the workbook names its sheets, and the workbook's relations name their parts.
    bool readSheetList(QString *error)
    {
        // The usual place, used when the package relations are absent or name no main document.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        QHash<QString, QString> packageTargets;
        if (!readRelations(QStringLiteral("_rels/.rels"), packageTargets, error, /*required=*/false))
            return false;
        // Matches only the end of the type, because the address in front of it differs between
        // variants of the format.
        for (auto it = packageTargets.cbegin(); it != packageTargets.cend(); ++it)
            if (it.key().endsWith(QLatin1String("/officeDocument")))
                workbookPart = resolve(QString(), it.value());

        // The relations of a part lie in a _rels folder beside it: "xl/workbook.xml" gives the
        // folder "xl" and "xl/_rels/workbook.xml.rels". For a workbook at the archive's root the
        // folder is empty and the path starts with "_rels/".
        const QString folder = workbookPart.contains(u'/') ? workbookPart.section(u'/', 0, -2) : QString();
        const QString relations = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/")
            + workbookPart.section(u'/', -1) + QStringLiteral(".rels");
        QHash<QString, QString> targets;
        if (!readRelations(relations, targets, error, /*required=*/true, /*byId=*/true))
            return false;

        XmlPart part(archive, workbookPart);
        if (!part.isOpen()) {
            *error = part.failure;
            return false;
        }
        for (;;) {
            const QXmlStreamReader::TokenType token = part.next();
            if (token == QXmlStreamReader::Invalid) {
                *error = part.failure;
                return false;
            }
            if (token == QXmlStreamReader::EndDocument)
                return true;
            if (token == QXmlStreamReader::StartElement && part.xml.name() == u"sheet") {
                const QString name = attribute(part.xml, QLatin1StringView("name"));
                const QString target = targets.value(attribute(part.xml, QLatin1StringView("id")));
                // A sheet whose id leads to no relation has nothing to read, so it is not listed.
                if (!target.isEmpty()) {
                    names.append(name);
                    // Targets are relative to the workbook's folder, not to the root of the
                    // archive.
                    sheetParts.insert(name, resolve(folder, target));
                }
            }
        }
    }

    // Relations of a part: type -> target, or (byId) id -> target.
    bool readRelations(const QString &partName, QHash<QString, QString> &targets, QString *error, bool required,
                       bool byId = false)
    {
        // Looked up first so that a missing optional part can be told from a damaged one: it
        // succeeds with no targets, while a part that exists but does not parse is an error either
        // way.
        if (zip_name_locate(archive, partName.toUtf8().constData(), 0) < 0) {
            if (required)
                *error = Damaged.arg(QStringLiteral("缺少 %1").arg(partName));
            return !required;
        }
        XmlPart part(archive, partName);
        for (;;) {
            const QXmlStreamReader::TokenType token = part.next();
            if (token == QXmlStreamReader::Invalid) {
                *error = part.failure;
                return false;
            }
            if (token == QXmlStreamReader::EndDocument)
                return true;
            if (token == QXmlStreamReader::StartElement && part.xml.name() == u"Relationship")
                targets.insert(attribute(part.xml, QLatin1StringView(byId ? "Id" : "Type")),
                               attribute(part.xml, QLatin1StringView("Target")));
        }
    }

    static QString resolve(const QString &folder, const QString &target)
    {
        // A leading slash means the archive's root, while names inside the zip carry no such
        // slash.
        if (target.startsWith(u'/'))
            return target.mid(1);
        // Resolves dot segments too, since zip names are matched literally: "xl" with
        // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../a.xml" gives "a.xml".
        return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
    }

    bool readSharedStrings(QString *error)
    {
        // Found through the workbook's relations in principle; every writer puts it here.
        QString partName = QStringLiteral("xl/sharedStrings.xml");
        // A workbook without shared texts is valid. The list then stays empty, and makeCell
        // refuses any cell that refers to it.
        if (zip_name_locate(archive, partName.toUtf8().constData(), 0) < 0)
            return true;
        XmlPart part(archive, partName, QStringLiteral("工作簿的共享文字"));
        // Running cost of all the texts together, because many short ones can use as much memory
        // as a few long ones.
        qint64 sharedChars = 0;
        QString text;
        bool inItem = false, inPhonetic = false, inText = false;
        for (;;) {
            switch (part.next()) {
            case QXmlStreamReader::StartElement:
                if (part.xml.name() == u"si") {
                    inItem = true;
                    text.clear();
                } else if (part.xml.name() == u"rPh") {
                    inPhonetic = true;
                } else if (part.xml.name() == u"t") {
                    // An item may hold several formatted runs, each with its own t element; their
                    // texts are joined until the item ends.
                    inText = inItem && !inPhonetic;
                }
                break;
            case QXmlStreamReader::Characters:
                if (inText) {
                    // Measured before unescaping, which can only shorten the text.
                    if (text.size() + part.xml.text().size() > MaxCellChars) {
                        *error = QStringLiteral("工作簿的第 %1 个共享文字超过 %2 个字符的上限，工作簿未读入。")
                                     .arg(shared.size() + 1)
                                     .arg(MaxCellChars);
                        return false;
                    }
                    text.append(part.xml.text());
                }
                break;
            case QXmlStreamReader::EndElement:
                if (part.xml.name() == u"si") {
                    // Each text costs its characters and a little more for itself.
                    sharedChars += text.size() + 8;
                    // The added 8 makes even empty items count, so a part with millions of them
                    // still reaches the limit. The message doubles the figure because a QString
                    // character takes two bytes.
                    if (sharedChars > MaxSharedChars) {
                        *error = QStringLiteral("工作簿的共享文字合计超过 %1 MB 的上限，工作簿未读入。")
                                     .arg(megabytes(MaxSharedChars * 2));
                        return false;
                    }
                    // Empty texts are stored as well: cells refer to texts by position, and
                    // leaving one out would shift all that follow.
                    shared.append(unescaped(text));
                    inItem = false;
                } else if (part.xml.name() == u"rPh") {
                    inPhonetic = false;
                } else if (part.xml.name() == u"t") {
                    inText = false;
                }
                break;
            case QXmlStreamReader::EndDocument:
                return true;
            case QXmlStreamReader::Invalid:
                *error = part.failure;
                return false;
            default:
                break;
            }
        }
    }

    // Owned here; stays null when opening failed.
    zip_t *archive = nullptr;
    QStringList names;
    // Sheet name to the path of its part in the archive, already resolved.
    QHash<QString, QString> sheetParts;
    // In file order, so the number in a shared cell is an index into this list.
    QStringList shared;
};

} // namespace

std::unique_ptr<WorkbookReader> openXlsxWorkbook(const QString &path, QString *error)
{
    // On failure the reader is destroyed on return and closes the archive if it was opened.
    auto reader = std::make_unique<XlsxReader>();
    // The reader's methods write their error without a null test; the local string lets callers
    // pass null.
    QString why;
    if (!reader->openArchive(path, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return reader;
}
