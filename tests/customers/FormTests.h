#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// The customer window tests are several test classes in one program; each registers itself here
// and customers_forms_main.cpp runs them in turn.
using FormTestFactory = std::function<std::unique_ptr<QObject>()>;

inline QList<FormTestFactory> &formTests()
{
    static QList<FormTestFactory> tests;
    return tests;
}

#define TALVORI_FORM_TEST(TestClass)                                                               \
    namespace {                                                                                    \
    const bool TestClass##Added = (formTests().append([] { return std::make_unique<TestClass>(); }), true); \
    }
