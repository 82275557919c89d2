// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's tests need an application object (for catalogues) and a known system
// locale: French, which none of the special-cased languages is.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QCoreApplication app(argc, argv);
    app.setApplicationName("qm7350");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
