#include "XlsCheck.h"

#include "Workbook.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace {

using namespace WorkbookLimits;

const QString Damaged = QStringLiteral("工作簿文件不完整或已损坏（%1）。");

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
// The longest BIFF8 record, and the size of the reader's record buffer.
constexpr int MaxRecordBytes = 8224;

quint16 u16(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint16>(d.data() + at);
}

quint32 u32(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint32>(d.data() + at);
}

bool refuse(QString *error, const QString &why)
{
    *error = why;
    return false;
}

bool damaged(QString *error, const char *what)
{
    return refuse(error, Damaged.arg(QString::fromUtf8(what)));
}

// The compound file around the workbook: its sectors and the chains of its allocation table,
// read as the workbook reader reads them (a table built from the header's list of table
// sectors and the further lists it points to).
class CompoundFile {
public:
    bool open(QByteArrayView file, QString *error)
    {
        data = file;
        if (data.size() < 512 || data.first(8) != QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            return damaged(error, "不是复合文档");
        const quint16 shift = u16(data, 0x1E);
        if (shift != 9 && shift != 12)
            return damaged(error, "扇区大小无效");
        sectorSize = 1u << shift;
        sectors = data.size() / sectorSize - 1;
        if (sectors <= 0)
            return damaged(error, "没有扇区");
        // Without a small-stream table the reader takes every stream as a normal one.
        miniCutoff = u32(data, 0x40) > 0 ? u32(data, 0x38) : 0;
        const quint32 perSector = sectorSize / 4;
        // A table larger than the file has sectors to describe is no table (and would cost the
        // reader memory for every entry it lists).
        const qint64 tableSectorsAllowed = sectors / perSector + 2;
        auto addTableSector = [&](quint32 sector) {
            QByteArrayView bytes;
            if (++tableSectors > tableSectorsAllowed || !sectorAt(sector, &bytes))
                return false;
            for (quint32 i = 0; i < perSector; ++i)
                table.append(u32(bytes, 4 * i));
            return true;
        };
        for (int i = 0; i < 109; ++i) {
            const quint32 sector = u32(data, 0x4C + 4 * i);
            if (sector != FreeSector && !addTableSector(sector))
                return damaged(error, "分配表无效");
        }
        quint32 listSector = u32(data, 0x44);
        const quint32 lists = u32(data, 0x48);
        for (quint32 block = 0; block < lists; ++block) {
            QByteArrayView bytes;
            if (block >= quint32(sectors) || !sectorAt(listSector, &bytes))
                return damaged(error, "分配表无效");
            bool ended = false;
            for (quint32 i = 0; i < perSector; ++i) {
                const quint32 entry = u32(bytes, 4 * i);
                if (entry == EndOfChain) {
                    ended = true;
                    break;
                }
                if (i == perSector - 1)
                    listSector = entry;
                else if (entry != FreeSector && !addTableSector(entry))
                    return damaged(error, "分配表无效");
            }
            if (ended)
                break;
        }
        if (table.isEmpty())
            return damaged(error, "分配表为空");
        // The small-stream table: each of its sectors describes perSector blocks of 64 bytes,
        // which must fit in the file.
        if (qint64(u32(data, 0x40)) * perSector * 64 > data.size() + qint64(perSector) * 64)
            return damaged(error, "小数据流分配表无效");
        return true;
    }

    // The sectors of the chain from `first`, joined; false when it leaves the file, loops or
    // runs past `limit` bytes (or, with `prefix`, ends once it has `limit` bytes).
    bool chain(quint32 first, qint64 limit, QByteArray *out, bool prefix = false) const
    {
        out->clear();
        quint32 sector = first;
        for (qint64 steps = 0; sector != EndOfChain; ++steps) {
            if (prefix && out->size() >= limit)
                return true;
            QByteArrayView bytes;
            if (steps > sectors || out->size() + sectorSize > limit + sectorSize || !sectorAt(sector, &bytes)
                || sector >= quint32(table.size()))
                return false;
            out->append(bytes);
            sector = table.at(sector);
        }
        return true;
    }

    quint32 sectorSize = 512;
    quint32 miniCutoff = 4096;

private:
    bool sectorAt(quint32 sector, QByteArrayView *bytes) const
    {
        if (qint64(sector) >= sectors)
            return false;
        *bytes = data.sliced(qsizetype(sector + 1) * sectorSize, sectorSize);
        return true;
    }

    QByteArrayView data;
    qint64 sectors = 0;
    qint64 tableSectors = 0;
    QList<quint32> table;
};

// A text of a BIFF8 record at `at` whose length in characters is `length`: its flags byte, the
// optional counts that follow it, then the characters (one or two bytes each). True when it
// ends within the record.
bool textFits(QByteArrayView record, qsizetype at, quint32 length)
{
    if (at >= record.size())
        return length == 0;
    const quint8 flags = quint8(record[at]);
    qsizetype start = at + 1;
    if (flags & 0x08)
        start += 2;
    if (flags & 0x04)
        start += 4;
    return start + qsizetype(length) * ((flags & 0x01) ? 2 : 1) <= record.size();
}

// Walks the records of one workbook stream: what they declare stays within the limits, and
// every text and field lies within its record.
bool checkRecords(QByteArrayView stream, QString *error)
{
    bool biff8 = true;
    qint64 cells = 0;
    // The sheet being walked: declared by a DIMENSION record, or else as far as its cells go.
    bool dimensioned = false;
    qint64 lastRow = -1;
    qint64 lastColumn = -1;
    const auto endSheet = [&] {
        if (!dimensioned && lastRow >= 0)
            cells += (lastRow + 1) * (lastColumn + 1);
        dimensioned = false;
        lastRow = lastColumn = -1;
    };
    const auto within = [&] {
        if (cells <= MaxXlsCells)
            return true;
        return refuse(error, QStringLiteral("这个 .xls 工作簿声明了超过 %1 个单元格（上限），工作簿未读入。")
                                 .arg(MaxXlsCells));
    };
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = u16(stream, at);
        const quint16 size = u16(stream, at + 2);
        if (type == 0 && size == 0)
            break; // an end of the stream some writers use
        if (size > MaxRecordBytes)
            return damaged(error, "记录过长");
        if (at + 4 + size > stream.size())
            return damaged(error, "记录超出数据流");
        const QByteArrayView record = stream.sliced(at + 4, size);
        at += 4 + size;
        const auto needs = [&](int bytes) { return size >= bytes; };
        switch (type) {
        case 0x0809: // BOF: a sheet (or the workbook globals) begins
            if (!needs(4))
                return damaged(error, "BOF 记录过短");
            endSheet();
            if (u16(record, 0) == 0x0600)
                biff8 = true;
            else if (u16(record, 0) == 0x0500)
                biff8 = false;
            break;
        case 0x000A: // EOF
            endSheet();
            break;
        case 0x0200: { // DIMENSION: the reader keeps a cell for every row and column it declares
            if (!needs(biff8 ? 14 : 10))
                return damaged(error, "DIMENSION 记录过短");
            const qint64 rows = biff8 ? u32(record, 4) : u16(record, 2);
            const qint64 columns = biff8 ? u16(record, 10) : u16(record, 6);
            cells += rows * columns;
            dimensioned = true;
            if (!within())
                return false;
            break;
        }
        case 0x0203: // NUMBER
        case 0x0205: // BOOLERR
        case 0x027E: // RK
        case 0x00FD: // LABELSST
        case 0x0204: // LABEL
        case 0x00BD: { // MULRK
            const int least = type == 0x0203 ? 14 : type == 0x0205 ? 8 : type == 0x027E ? 10 : type == 0x00FD ? 10 : 6;
            if (!needs(least))
                return damaged(error, "单元格记录过短");
            const qint64 row = u16(record, 0);
            qint64 column = u16(record, 2);
            if (type == 0x00BD)
                column += (size - 4) / 6;
            lastRow = qMax(lastRow, row);
            lastColumn = qMax(lastColumn, column);
            if (type == 0x0204) {
                if (!needs(8))
                    return damaged(error, "LABEL 记录过短");
                const quint16 length = u16(record, 6);
                if (biff8 ? !textFits(record, 8, length) : 8 + length > size)
                    return damaged(error, "单元格文字超出记录");
            }
            break;
        }
        case 0x00FC: { // SST: the reader makes room for every text it declares
            if (!needs(8))
                return damaged(error, "SST 记录过短");
            const qint64 texts = u32(record, 4);
            // Each text takes at least three bytes (its length and flags).
            if (texts > MaxXlsCells || texts * 3 > stream.size())
                return refuse(error, QStringLiteral("这个 .xls 工作簿声明了 %1 个共享文字，超过它所含的数据或 %2 个的上限，工作簿未读入。")
                                         .arg(texts)
                                         .arg(MaxXlsCells));
            break;
        }
        case 0x0085: { // BOUNDSHEET: a sheet's name
            if (!needs(8))
                return damaged(error, "工作表记录过短");
            const quint8 length = quint8(record[6]);
            if (biff8 ? 8 + length * ((quint8(record[7]) & 0x01) ? 2 : 1) > size : 7 + length > size)
                return damaged(error, "工作表名称超出记录");
            break;
        }
        case 0x041E: { // FORMAT
            if (!needs(biff8 ? 5 : 3))
                return damaged(error, "FORMAT 记录过短");
            if (biff8 ? !textFits(record, 4, u16(record, 2)) : 3 + quint8(record[2]) > size)
                return damaged(error, "格式文字超出记录");
            break;
        }
        default:
            break;
        }
        if (!within())
            return false;
    }
    endSheet();
    return within();
}

// A directory entry's name, as the reader compares it; false when its length cannot be.
bool entryName(QByteArrayView entry, QString *name)
{
    const quint16 bytes = u16(entry, 0x40);
    if (bytes > 64)
        return false;
    *name = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry.data()), bytes / 2);
    const qsizetype end = name->indexOf(QChar(0));
    if (end >= 0)
        name->truncate(end);
    return true;
}

} // namespace

bool checkXlsWorkbook(QByteArrayView file, QString *error)
{
    if (file.size() > MaxXlsFileBytes)
        return refuse(error, QStringLiteral("这个 .xls 工作簿有 %1 MB，超过 %2 MB 的上限，工作簿未读入。")
                                 .arg(megabytes(file.size()), megabytes(MaxXlsFileBytes)));
    CompoundFile compound;
    if (!compound.open(file, error))
        return false;
    // The reader looks for the workbook in the first sector of the directory only, and takes
    // the first entry of that name; the root entry before it holds the small streams.
    QByteArray directory;
    if (!compound.chain(u32(file, 0x30), compound.sectorSize, &directory, true))
        return damaged(error, "目录无效");
    qint64 rootStart = -1, rootSize = 0, start = -1, size = 0;
    for (qsizetype at = 0; at + 128 <= qsizetype(compound.sectorSize) && at + 128 <= directory.size(); at += 128) {
        const QByteArrayView entry = QByteArrayView(directory).sliced(at, 128);
        QString name;
        if (!entryName(entry, &name))
            return damaged(error, "目录项名称过长");
        if (name == QLatin1String("Root Entry")) {
            rootStart = u32(entry, 0x74);
            rootSize = u32(entry, 0x78);
        }
        if (name == QLatin1String("Workbook") || name == QLatin1String("Book")) {
            start = u32(entry, 0x74);
            size = u32(entry, 0x78);
            break;
        }
    }
    if (start < 0)
        return damaged(error, "没有工作簿数据流");
    QByteArray stream;
    if (size <= compound.miniCutoff) {
        // A small workbook lies in the small-stream container, which the reader reads from its
        // start up to the workbook's size.
        if (rootStart < 0 || rootSize > file.size() || size > rootSize
            || !compound.chain(quint32(rootStart), rootSize, &stream) || stream.size() < rootSize)
            return damaged(error, "小数据流无效");
    } else if (!compound.chain(quint32(start), size, &stream) || stream.size() < size
               || stream.size() - size >= qint64(compound.sectorSize)) {
        // The stream's chain holds exactly its bytes: a longer one would be read on past its end.
        return damaged(error, "工作簿数据流与扇区链不符");
    }
    stream.truncate(size);
    return checkRecords(stream, error);
}
