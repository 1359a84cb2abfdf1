// Runs every customer window test class. Test function names given on the command line run in
// the classes that have them; the other classes are skipped.
#include "FormTests.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTest>

namespace {

bool hasAnyOf(const QObject &test, const QStringList &names)
{
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QString name = QString::fromLatin1(meta->method(i).name());
        for (const QString &wanted : names)
            if (wanted == name || wanted.startsWith(name + QLatin1Char(':')))
                return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList functions;
    const QStringList arguments = app.arguments();
    // Options of QTest that take a value; any other word is a test function.
    const QStringList valueOptions = {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-repeat",
                                      "-platform", "-seed"};
    for (int i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).startsWith(QLatin1Char('-')) && !valueOptions.contains(arguments.at(i - 1)))
            functions << arguments.at(i);
    int failures = 0;
    for (const FormTestFactory &make : formTests()) {
        const std::unique_ptr<QObject> test = make();
        if (!functions.isEmpty() && !hasAnyOf(*test, functions))
            continue;
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
