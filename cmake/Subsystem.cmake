# Sources compiled on their own instead of in the folder's unity batches: files whose local names (the field
# layout of one feed message, the columns of one report) are names their siblings use for their own.
# tt_keep_apart(<file names in the calling folder...>)
function(tt_keep_apart)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# One static library per source folder: every .cpp and .h directly in the calling folder.
# tt_subsystem(<target> LINKS <targets...>)
function(tt_subsystem target)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    # Ninja's moc step only watches the headers it already knew: when the folder gains or loses a file, its
    # stamp goes, so moc looks at every header again.
    string(REPLACE ";" "\n" source_list "${sources}")
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(known_list "")
    if(EXISTS ${list_file})
        file(READ ${list_file} known_list)
    endif()
    if(NOT known_list STREQUAL source_list)
        file(WRITE ${list_file} "${source_list}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
endfunction()

# One test program per test folder: every .cpp directly in the calling folder, with the
# shared test main (a QCoreApplication, or a QApplication on the offscreen platform with GUI).
# SOURCES adds files from other folders, DEFINITIONS compile definitions; PROGRAMS names the programs the tests
# start, as <definition>=<program target>: each is built first and its file handed to the tests in that
# definition.
# tt_tests(<name> [GUI] LINKS <targets...> [SOURCES <files...>] [DEFINITIONS <definitions...>]
#          [PROGRAMS <definition>=<target>...])
function(tt_tests name)
    cmake_parse_arguments(ARG "GUI" "" "LINKS;SOURCES;DEFINITIONS;PROGRAMS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(target test_${name})
    add_executable(${target} ${sources} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE tt_testmain_gui)
    else()
        target_link_libraries(${target} PRIVATE tt_testmain)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE TT_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        ${ARG_DEFINITIONS})
    foreach(started ${ARG_PROGRAMS})
        string(REPLACE "=" ";" started ${started})
        list(GET started 0 definition)
        list(GET started 1 program_target)
        add_dependencies(${target} ${program_target})
        target_compile_definitions(${target} PRIVATE ${definition}="$<TARGET_FILE:${program_target}>")
    endforeach()
    # One CTest entry per program: starting a process per case costs more than most cases take.
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# One benchmark program per bench folder, with the shared benchmark main (with GUI, one that draws widgets
# offscreen).
# tt_bench(<name> [GUI] LINKS <targets...>)
function(tt_bench name)
    cmake_parse_arguments(ARG "GUI" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(target bench_${name})
    add_executable(${target} ${sources})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE ${ARG_LINKS} tt_benchmain_gui)
    else()
        target_link_libraries(${target} PRIVATE ${ARG_LINKS} tt_benchmain)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/bench)
endfunction()

# Adds every folder below the calling one that has a CMakeLists.txt (tests, benchmarks and tools each
# build one program per such folder).
function(tt_add_program_folders)
    file(GLOB_RECURSE lists_files CONFIGURE_DEPENDS LIST_DIRECTORIES false
        ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT lists_files)
    foreach(lists ${lists_files})
        get_filename_component(folder ${lists} DIRECTORY)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Leaves moc out of every target below <folder> none of whose sources declares a Q_OBJECT or Q_GADGET class:
# most test and benchmark programs declare none, and moc's scan of a target costs about as much as compiling a
# small file. Called once every target exists.
# tt_automoc_only_where_declared(<folder>)
function(tt_automoc_only_where_declared folder)
    tt_compiled_targets(${folder} targets)
    foreach(target ${targets})
        get_target_property(automoc ${target} AUTOMOC)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_folder ${target} SOURCE_DIR)
        if(NOT automoc OR NOT sources)
            continue()
        endif()
        set(declared OFF)
        foreach(source ${sources})
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_folder})
            file(STRINGS ${source} declarations REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
            if(declarations)
                set(declared ON)
                break()
            endif()
        endforeach()
        if(NOT declared)
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
endfunction()

# The libraries and programs defined in <folder> and every folder below it.
# tt_compiled_targets(<folder> <result>)
function(tt_compiled_targets folder result)
    set(found "")
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder ${subfolders})
        tt_compiled_targets(${subfolder} below)
        list(APPEND found ${below})
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()
