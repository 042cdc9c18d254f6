// The window tests reach the form's controls by their component names; a
// control that is missing ends the run at once, naming it.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QtTest>
#include <string>

namespace tmx_form_test {

template <class T>
T* control(const QWidget& form, const char* name) {
    T* c = form.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// The value field beside a scroll bar: sbDelayTime has pnDelayTime.
inline QLineEdit* value_field(const QWidget& form, const char* bar_name) {
    return control<QLineEdit>(form, ("pn" + std::string(bar_name + 2)).c_str());
}

inline void click(const QWidget& form, const char* name) {
    QTest::mouseClick(control<QPushButton>(form, name), Qt::LeftButton);
}

}  // namespace tmx_form_test
