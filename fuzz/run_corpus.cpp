// Runs every file of a fuzzer's corpus once through its entry, as the fuzzer would: the corpus
// test of the normal build (no clang needed). Usage: run_corpus KIND FOLDER...
#include "FuzzEntries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstring>

int main(int argc, char *argv[])
{
    using Entry = void (*)(const uint8_t *, size_t);
    const struct {
        const char *kind;
        Entry entry;
    } entries[] = {{"xlsx", FuzzEntries::xlsxWorkbook}, {"xls", FuzzEntries::xlsWorkbook},
                   {"callerid", FuzzEntries::callerIdLines}, {"modem", FuzzEntries::modemOutput}};
    Entry entry = nullptr;
    for (const auto &known : entries)
        if (argc > 1 && std::strcmp(argv[1], known.kind) == 0)
            entry = known.entry;
    QTextStream out(stdout);
    if (!entry || argc < 3) {
        out << "usage: run_corpus xlsx|xls|callerid|modem FOLDER...\n";
        return 2;
    }
    int files = 0;
    for (int i = 2; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                out << "cannot read " << file.fileName() << '\n';
                return 1;
            }
            const QByteArray bytes = file.readAll();
            entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++files;
        }
    }
    out << files << " inputs ran through " << argv[1] << '\n';
    return files > 0 ? 0 : 1;
}
