# Precompiled headers: the Qt, standard library and test framework headers most files include are parsed once
# per build instead of once per file (or per batch of eight), so that a build that compiles file by file costs
# little more than one in batches. Six headers, one for each kind of target: Qt's core, with its painting
# classes, with its widgets, and each of those with GoogleTest; with the sanitizers, built with their checks like
# every file. Each target takes the one of its kind, built once by a provider target; a file that names a project
# header it does not include still fails on its own.
# The headers hold only what a target of that kind may use: a library that links no widgets gets none.

set(TT_PCH_CORE
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QObject>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(TT_PCH_GUI ${TT_PCH_CORE}
    <QBrush> <QColor> <QFont> <QFontMetrics> <QImage> <QPainter> <QPen> <QPixmap>)
set(TT_PCH_WIDGETS ${TT_PCH_GUI}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHeaderView> <QLabel> <QLineEdit> <QMenu>
    <QPushButton> <QTableView> <QWidget>)
set(TT_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

# One provider per kind, made when a target first needs it: a library of one empty file whose precompiled header
# the others reuse.
function(tt_pch_provider kind result)
    set(name tt_pch_${kind})
    set(${result} ${name} PARENT_SCOPE)
    if(TARGET ${name})
        return()
    endif()
    string(REGEX REPLACE "_test$" "" base ${kind})
    string(TOUPPER ${base} base)
    set(headers ${TT_PCH_${base}})
    set(links Qt6::Core)
    if(base STREQUAL "GUI")
        set(links Qt6::Gui)
    elseif(base STREQUAL "WIDGETS")
        set(links Qt6::Widgets)
    endif()
    if(kind MATCHES "_test$")
        list(APPEND headers ${TT_PCH_TEST})
        list(APPEND links GTest::gtest)
    endif()
    set(source ${CMAKE_BINARY_DIR}/tt_pch_${kind}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "")
    endif()
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${links})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_precompile_headers(${name} PRIVATE ${headers})
    # Without its time stamp the header comes out the same at every build, and the files using it stay cached.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    if(TT_SANITIZE)
        tt_sanitize_options(${name} options)
        target_compile_options(${name} PRIVATE ${options})
    endif()
endfunction()

# Whether <target> links <wanted> directly or through the project's own libraries.
function(tt_links_to target wanted result)
    set(found OFF)
    set(pending ${target})
    set(seen "")
    while(pending AND NOT found)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL wanted)
            set(found ON)
        elseif(TARGET ${current})
            get_target_property(imported ${current} IMPORTED)
            if(NOT imported)
                get_target_property(links ${current} LINK_LIBRARIES)
                if(links)
                    list(TRANSFORM links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
                    list(APPEND pending ${links})
                endif()
            endif()
        endif()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# Gives every C++ target below <folder> the precompiled header of its kind. Called once every target exists.
# tt_precompile_headers(<folder>)
# Clang only: GCC 12 crashes compiling files against them (the test command builds with Clang; ./scripts/run and
# ./scripts/bench build with GCC in unity batches, where they would save little).
function(tt_precompile_headers folder)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    tt_compiled_targets(${folder} targets)
    foreach(target ${targets})
        if(target MATCHES "^tt_pch_")
            continue()
        endif()
        tt_links_to(${target} Qt6::Widgets widgets)
        tt_links_to(${target} Qt6::Gui gui)
        tt_links_to(${target} GTest::gtest test)
        set(kind core)
        if(widgets)
            set(kind widgets)
        elseif(gui)
            set(kind gui)
        endif()
        if(test)
            string(APPEND kind _test)
        endif()
        tt_pch_provider(${kind} provider)
        target_precompile_headers(${target} REUSE_FROM ${provider})
    endforeach()
endfunction()
