// Runs every customer window test class. Words on the command line name test classes (run whole)
// or test functions (run in the classes that have them); the other classes are skipped.
#include "FormTests.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTest>

#include <vector>

namespace {

bool hasFunction(const QObject &test, const QString &wanted)
{
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QString name = QString::fromLatin1(meta->method(i).name());
        if (wanted == name || wanted.startsWith(name + QLatin1Char(':')))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Options of QTest that take a value; any other word names a class or a test function.
    const QStringList valueOptions = {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-repeat",
                                      "-platform", "-seed"};
    QList<int> words;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-' && !valueOptions.contains(QString::fromLocal8Bit(argv[i - 1])))
            words << i;
    int failures = 0;
    for (const FormTestFactory &make : formTests()) {
        const std::unique_ptr<QObject> test = make();
        const QString className = QString::fromLatin1(test->metaObject()->className());
        bool wholeClass = words.isEmpty();
        std::vector<char *> arguments{argv[0]};
        for (int i = 1; i < argc; ++i) {
            if (!words.contains(i)) {
                arguments.push_back(argv[i]);
                continue;
            }
            const QString word = QString::fromLocal8Bit(argv[i]);
            if (word == className)
                wholeClass = true;
            else if (hasFunction(*test, word))
                arguments.push_back(argv[i]);
        }
        if (!wholeClass && arguments.size() == size_t(argc - words.size()))
            continue; // nothing of this class was asked for
        failures += QTest::qExec(test.get(), int(arguments.size()), arguments.data());
    }
    return failures;
}
