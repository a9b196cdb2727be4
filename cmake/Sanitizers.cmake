# The test command's sanitizers: -DTT_SANITIZE=address,undefined. Every program links their runtime, so a leak or
# a fault the runtime sees fails any test; the code that reads what comes from outside (feeds, session files,
# network peers, the bridge's records, remote support, imports, archives and settings files) and its tests
# compile with the checks. The windows, maps, setup, main window and grid layer read only the model those fill:
# compiled with the checks they cost more than half the test build's compile time and checked no outside input.
set(TT_SANITIZE "" CACHE STRING "Sanitizers for the code that reads outside input, e.g. address,undefined")
set(TT_UNSANITIZED_FOLDERS ui maps setup windows mainwindow)

if(TT_SANITIZE)
    add_link_options(-fsanitize=${TT_SANITIZE})
endif()

# Whether <target> compiles with the sanitizers' checks: it lies outside the folders above (in src/ or tests/).
function(tt_is_sanitized target result)
    set(sanitized OFF)
    if(TT_SANITIZE)
        get_target_property(folder ${target} SOURCE_DIR)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
        set(sanitized ON)
        if(relative MATCHES "^(src|tests)/([^/]+)" AND CMAKE_MATCH_2 IN_LIST TT_UNSANITIZED_FOLDERS)
            set(sanitized OFF)
        endif()
    endif()
    set(${result} ${sanitized} PARENT_SCOPE)
endfunction()

# The compile options of the checks. A target's TT_SANITIZE_OPTIONS property follows them (a check it must
# leave out).
function(tt_sanitize_options target result)
    set(options -fsanitize=${TT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    get_target_property(own ${target} TT_SANITIZE_OPTIONS)
    if(own)
        list(APPEND options ${own})
    endif()
    set(${result} ${options} PARENT_SCOPE)
endfunction()

# Gives every C++ target below <folder> that reads outside input the checks. Called once every target exists,
# before the precompiled headers, which must be built with the same checks as the files that use them.
function(tt_sanitize_targets folder)
    if(NOT TT_SANITIZE)
        return()
    endif()
    tt_compiled_targets(${folder} targets)
    foreach(target ${targets})
        tt_is_sanitized(${target} sanitized)
        if(sanitized)
            tt_sanitize_options(${target} options)
            target_compile_options(${target} PRIVATE ${options})
        endif()
    endforeach()
endfunction()
