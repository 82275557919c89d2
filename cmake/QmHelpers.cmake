# SPDX-License-Identifier: GPL-3.0-or-later
# qm_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable, registered with CTest test by test.
function(qm_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120)
endfunction()

# qm_add_qtest(NAME name SOURCES ... LIBS ...): a Qt Test executable, run offscreen.
function(qm_add_qtest)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    qt_add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "ui;${T_LABELS}" TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# ---------------------------------------------------------------------------------------------
# QM_QUICK_BUILD: a clean build in a fraction of the time (scripts/test.sh, bench.sh, fuzz.sh).
# Unity builds (CMAKE_UNITY_BUILD, set before the folders are added) and precompiled headers:
# every target gets the headers of its kind (no Qt, Qt Core or Qt Widgets; QCustomPlot;
# GoogleTest), compiled once per kind by a target of its own and reused by all of that kind. A
# change to one file rebuilds more and ccache cannot reuse the results, so everyday builds keep
# it off. Missing includes can hide behind the precompiled headers; the everyday build shows them.

set(QM_PCH_STD <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <map>
    <memory> <mutex> <optional> <string> <string_view> <thread> <vector>)
set(QM_PCH_CORE <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile>
    <QFileInfo> <QLocale> <QObject> <QString> <QStringList> <QTimer> <QVariant>)
set(QM_PCH_WIDGETS <QAction> <QApplication> <QCheckBox> <QDoubleSpinBox> <QHeaderView> <QLabel>
    <QLineEdit> <QMenu> <QPainter> <QTableView> <QToolButton> <QVBoxLayout> <QWidget>)
set(QM_PCH_QCUSTOMPLOT <qcustomplot.h>)
set(QM_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# The targets of a folder and of the folders below it.
function(qm_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        qm_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target that `target` links, directly or through others.
function(qm_link_closure target out)
    set(seen)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue name)
        if(name IN_LIST seen OR NOT TARGET ${name})
            continue()
        endif()
        list(APPEND seen ${name})
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(libraries ${name} ${property})
            foreach(library IN LISTS libraries)
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
                if(library AND NOT library MATCHES "^\\$<")
                    list(APPEND queue ${library})
                endif()
            endforeach()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The kind of a target's headers: "std", "core" or "widgets", then "qcp" and "gtest" when it
# uses those; empty for a target that compiles nothing of its own.
function(qm_pch_kind target out)
    get_target_property(type ${target} TYPE)
    set(kind "")
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
        qm_link_closure(${target} closure)
        set(kind std)
        if(closure MATCHES "(^|;)Qt6::Widgets(;|$)")
            set(kind widgets)
        elseif(closure MATCHES "(^|;)Qt6::Core(;|$)")
            set(kind core)
        endif()
        if(closure MATCHES "(^|;)QCustomPlotQt6::")
            string(APPEND kind _qcp)
        endif()
        if(closure MATCHES "(^|;)GTest::")
            string(APPEND kind _gtest)
        endif()
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The target that compiles the headers of `kind` once, with the flags every target of that kind
# has: those come from what it links.
function(qm_pch_target kind)
    set(donor qm_pch_${kind})
    if(TARGET ${donor})
        return()
    endif()
    set(source ${PROJECT_BINARY_DIR}/${donor}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Precompiled headers only.\n")
    add_library(${donor} OBJECT ${source})
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
    set(headers ${QM_PCH_STD})
    if(kind MATCHES "^(core|widgets)")
        list(APPEND headers ${QM_PCH_CORE})
        target_link_libraries(${donor} PRIVATE Qt6::Core)
    endif()
    if(kind MATCHES "^widgets")
        list(APPEND headers ${QM_PCH_WIDGETS})
        target_link_libraries(${donor} PRIVATE Qt6::Widgets)
    endif()
    if(kind MATCHES "_qcp")
        list(APPEND headers ${QM_PCH_QCUSTOMPLOT})
        target_link_libraries(${donor} PRIVATE QCustomPlotQt6::QCustomPlotQt6)
        target_compile_definitions(${donor} PRIVATE QCUSTOMPLOT_USE_LIBRARY)
    endif()
    if(kind MATCHES "_gtest")
        list(APPEND headers ${QM_PCH_GTEST})
        target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
endfunction()

# Gives every target of the project the precompiled headers of its kind. A target of one source
# file gains nothing from a unity build, and its file would be compiled as an included one (GCC
# then warns about its classes that hold types of an anonymous namespace).
function(qm_precompile_headers)
    qm_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
        list(LENGTH sources count)
        if(count LESS 2)
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
        qm_pch_kind(${target} kind)
        if(kind)
            qm_pch_target(${kind})
            target_precompile_headers(${target} REUSE_FROM qm_pch_${kind})
        endif()
    endforeach()
endfunction()
