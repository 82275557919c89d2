// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's widgets and page objects, found by their objectName as a test of what the
// operator sees finds them.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace qm::test {

// The child of `parent` of type T named `name`; a missing one ends the test run at once.
template <class T> T* Child(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

} // namespace qm::test
