# The test command's sanitizers: -DTT_SANITIZE=address,undefined. Every program links their runtime, so a leak or
# a fault the runtime sees fails any test. Every file compiles with their checks: the windows, maps, setup and main
# window read session databases, map outlines, track definitions, column files and archives, not only the model.
set(TT_SANITIZE "" CACHE STRING "Sanitizers every file compiles with, e.g. address,undefined")

if(TT_SANITIZE)
    add_link_options(-fsanitize=${TT_SANITIZE})
endif()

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

# Gives every C++ target below <folder> the checks. Called once every target exists, before the precompiled
# headers, which must be built with the same checks as the files that use them.
function(tt_sanitize_targets folder)
    if(NOT TT_SANITIZE)
        return()
    endif()
    tt_compiled_targets(${folder} targets)
    foreach(target ${targets})
        tt_sanitize_options(${target} options)
        target_compile_options(${target} PRIVATE ${options})
    endforeach()
endfunction()
