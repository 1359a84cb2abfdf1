#include "XlsCheck.h"

#include "Workbook.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QtEndian>

#include <cmath>
#include <cstring>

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

// The shared texts as the reader takes them from the SST record and the CONTINUE records after
// it: a text that does not fit in its record goes on at the start of the next one, and the
// reader copies the rest of it from there without looking at that record's size. Every text,
// and every rest, must therefore lie within its record.
class SharedTexts {
public:
    bool start(QByteArrayView record, QString *error)
    {
        if (seen)
            return damaged(error, "共享文字表重复");
        seen = true;
        active = true;
        remaining = u32(record, 4);
        return walk(record, 8, error);
    }
    // A CONTINUE record; `afterTexts`: the record before it was the SST or its CONTINUE.
    bool resume(QByteArrayView record, bool afterTexts, QString *error)
    {
        if (!active || !afterTexts)
            return true;
        qsizetype at = 0;
        if (pendingChars > 0) {
            if (record.isEmpty())
                return damaged(error, "共享文字的续记录为空");
            const qint64 bytes = pendingChars * ((quint8(record[0]) & 0x01) ? 2 : 1);
            if (1 + bytes > record.size())
                return damaged(error, "共享文字超出续记录");
            at = 1 + bytes + pendingExtra;
            pendingChars = 0;
            --remaining;
        }
        return walk(record, at, error);
    }

private:
    bool walk(QByteArrayView record, qint64 at, QString *error)
    {
        for (; remaining > 0; --remaining) {
            if (at >= record.size())
                return true; // the next text begins in the next record
            if (at + 3 > record.size())
                return damaged(error, "共享文字的长度超出记录");
            const quint32 length = u16(record, at);
            const quint8 flags = quint8(record[at + 2]);
            qint64 start = at + 3;
            qint64 extra = 0;
            if (flags & 0x08) {
                if (start + 2 > record.size())
                    return damaged(error, "共享文字的长度超出记录");
                extra += 4 * qint64(u16(record, start));
                start += 2;
            }
            if (flags & 0x04) {
                if (start + 4 > record.size())
                    return damaged(error, "共享文字的长度超出记录");
                extra += u32(record, start);
                start += 4;
            }
            const bool wide = flags & 0x01;
            const qint64 bytes = qint64(length) * (wide ? 2 : 1);
            const qint64 available = record.size() - start;
            if (bytes > available) {
                // Split: the reader keeps what this record holds and wants the rest next.
                pendingChars = length - (wide ? available / 2 : available);
                pendingExtra = extra;
                return true;
            }
            at = start + bytes + extra;
        }
        active = false;
        return true;
    }

    bool seen = false;
    bool active = false;
    qint64 remaining = 0;
    qint64 pendingChars = 0;
    qint64 pendingExtra = 0;
};

// The reader turns a number in a date format into text by counting its days one by one from
// 1900: what that costs is bounded by the day numbers. The date formats are the built-in ones
// and those whose pattern has a year and a month, or a month and a day (as the reader judges).
class DateCells {
public:
    bool addXf(QByteArrayView record, QString *error)
    {
        if (record.size() < 4)
            return damaged(error, "XF 记录过短");
        // The reader has room for so many; it would read past its table for a later one.
        if (xfFormats.size() >= 8192)
            return damaged(error, "XF 记录过多");
        xfFormats.append(u16(record, 2));
        return true;
    }
    void addFormat(quint16 index, QByteArrayView text, bool wide)
    {
        int y = 0, m = 0, d = 0, h = 0;
        for (qsizetype i = 0; i < text.size(); i += wide ? 2 : 1) {
            if (wide && quint8(text[i + 1]) != 0)
                continue;
            switch (QChar::toLower(char16_t(quint8(text[i])))) {
            case u'y': ++y; break;
            case u'm': ++m; break;
            case u'd': ++d; break;
            case u'h': ++h; break;
            default: break;
            }
        }
        if ((y && m && d && h) || (y && m) || (m && d))
            dateFormats.insert(index);
    }
    // A number cell: false when it is a date beyond any calendar's, or the days of all dates
    // together would keep the reader counting for too long.
    bool addNumber(quint16 xf, double value, QString *error)
    {
        if (xf >= xfFormats.size())
            return true;
        const quint16 format = xfFormats.at(xf);
        if (!((format >= 14 && format <= 17) || format == 22 || dateFormats.contains(format)))
            return true;
        if (std::isnan(value) || value > 2958465.0) // 9999-12-31
            return refuse(error, QStringLiteral("这个 .xls 工作簿中有超出 9999 年的日期，工作簿未读入。"));
        if (value > 0)
            days += qint64(std::floor(value));
        if (days <= MaxXlsDateDays)
            return true;
        return refuse(error, QStringLiteral("这个 .xls 工作簿的日期太多（上限：所有日期合计 %1 天），读入要很久；"
                                            "请在电子表格程序中另存为 .xlsx 后再导入。")
                                 .arg(MaxXlsDateDays));
    }

private:
    QList<quint16> xfFormats;
    QSet<quint16> dateFormats;
    qint64 days = 0;
};

// An RK value: a number in 30 bits, integer or the top of a double, maybe a hundredth.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Walks the records of one workbook stream: what they declare stays within the limits, and
// every text and field lies within its record.
// zeroEnds: a record of type 0 and size 0 ends the stream (the reader takes it so for a normal
// stream, not for one in the small-stream container).
bool checkRecords(QByteArrayView stream, bool zeroEnds, QString *error)
{
    bool biff8 = true;
    qint64 cells = 0;
    SharedTexts shared;
    DateCells dates;
    quint16 lastType = 0;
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
        if (zeroEnds && type == 0 && size == 0)
            break; // an end of the stream some writers use
        if (size > MaxRecordBytes)
            return damaged(error, "记录过长");
        if (at + 4 + size > stream.size())
            return damaged(error, "记录超出数据流");
        const QByteArrayView record = stream.sliced(at + 4, size);
        at += 4 + size;
        // What a CONTINUE record continues: the last record of another type.
        const quint16 previousType = lastType;
        if (type != 0x003C)
            lastType = type;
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
            if (type == 0x0203) {
                double value = 0;
                std::memcpy(&value, record.data() + 6, sizeof value);
                if (!dates.addNumber(u16(record, 4), value, error))
                    return false;
            } else if (type == 0x027E) {
                if (!dates.addNumber(u16(record, 4), rkValue(u32(record, 6)), error))
                    return false;
            } else if (type == 0x00BD) {
                for (qsizetype off = 4; off + 6 < size; off += 6)
                    if (!dates.addNumber(u16(record, off), rkValue(u32(record, off + 2)), error))
                        return false;
            }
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
            if (!shared.start(record, error))
                return false;
            break;
        }
        case 0x003C: // CONTINUE
            if (!shared.resume(record, previousType == 0x00FC, error))
                return false;
            break;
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
            if (biff8) {
                const quint8 flags = quint8(record[4]);
                const qsizetype start = 5 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
                const bool wide = flags & 0x01;
                dates.addFormat(u16(record, 0), record.sliced(start, qsizetype(u16(record, 2)) * (wide ? 2 : 1)), wide);
            } else {
                dates.addFormat(u16(record, 0), record.sliced(3, quint8(record[2])), false);
            }
            break;
        }
        case 0x00E0: // XF: a cell's format
            if (!dates.addXf(record, error))
                return false;
            break;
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
        // One that begins at no sector is passed over, as the reader passes it over.
        if ((name == QLatin1String("Workbook") || name == QLatin1String("Book")) && u32(entry, 0x74) != FreeSector) {
            start = u32(entry, 0x74);
            size = u32(entry, 0x78);
            break;
        }
    }
    if (start < 0)
        return damaged(error, "没有工作簿数据流");
    QByteArray stream;
    const bool small = size <= compound.miniCutoff;
    if (small) {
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
    return checkRecords(stream, !small, error);
}
