# Helpers shared by every target of the project.

if(ORVANTA_SANITIZE)
    add_compile_options(-fsanitize=${ORVANTA_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ORVANTA_SANITIZE})
endif()

# Warnings are errors on our own code only; third-party headers come in as
# system includes through their imported targets.
function(orvanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# ---- Which headers a target sees ----
# A target sees the headers of its own folder and of the targets it links,
# nothing else of src/. Every library's headers are linked one by one into an
# include root of its own in the build tree (include/<target>/<folder>/X.h
# pointing at src/<folder>/X.h) and declared as the target's PUBLIC header
# file set, whose base folder is that root: linking a target hands on its
# root, so "catalogue/Catalog.h" resolves only for targets that link
# orvanta_catalogue. A folder below a library's own that another library
# claims (files/draw, print/ui) belongs to that one. The headers are found by
# a glob the build checks again, so a new header needs no edit here.
# VERIFY_INTERFACE_HEADER_SETS compiles each header of a set alone with only
# its target's usage requirements (target all_verify_interface_header_sets),
# which keeps "every header compiles on its own" true by itself.
# Which layer may include which is checked by tests/layers/check_layers.py.

# orvanta_own_headers(<target> <folder> <PUBLIC|PRIVATE>)
# Gives the target the headers below src/<folder>; called by orvanta_library,
# and by an executable that has headers of its own (orvanta-cli).
function(orvanta_own_headers target folder scope)
    get_property(owners GLOBAL PROPERTY ORVANTA_HEADER_OWNERS)
    foreach(entry IN LISTS owners)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 other)
        list(GET fields 1 otherFolder)
        if(otherFolder STREQUAL folder)
            message(FATAL_ERROR "${target} and ${other} both claim src/${folder}: "
                "give the second target a folder of its own (src/${folder}/<name>, "
                "target orvanta_${folder}_<name>)")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY ORVANTA_HEADER_OWNERS "${target}|${folder}|${scope}")
    get_property(pending GLOBAL PROPERTY ORVANTA_HEADER_SETS_PENDING)
    if(NOT pending)
        # Runs once every folder has been read, when all claims are known.
        set_property(GLOBAL PROPERTY ORVANTA_HEADER_SETS_PENDING ON)
        cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _orvanta_make_header_sets)
    endif()
endfunction()

function(_orvanta_make_header_sets)
    get_property(owners GLOBAL PROPERTY ORVANTA_HEADER_OWNERS)
    set(folders)
    foreach(entry IN LISTS owners)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 1 folder)
        list(APPEND folders ${folder})
    endforeach()
    # The normal build compiles each public header alone as well.
    add_custom_target(orvanta_headers_alone ALL)
    foreach(entry IN LISTS owners)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 target)
        list(GET fields 1 folder)
        list(GET fields 2 scope)
        _orvanta_header_set(${target} ${folder} ${scope} "${folders}")
    endforeach()
    _orvanta_write_layer_links("${owners}")
endfunction()

# Writes <build>/orvanta_layers.txt for the layer check: a line per target,
# "folder: folders of the targets it links".
function(_orvanta_write_layer_links owners)
    set(lines)
    foreach(entry IN LISTS owners)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 target)
        list(GET fields 1 folder)
        get_target_property(linked ${target} LINK_LIBRARIES)
        set(linkedFolders)
        foreach(other IN LISTS owners)
            string(REPLACE "|" ";" otherFields "${other}")
            list(GET otherFields 0 otherTarget)
            list(GET otherFields 1 otherFolder)
            if(otherTarget IN_LIST linked)
                list(APPEND linkedFolders ${otherFolder})
            endif()
        endforeach()
        list(JOIN linkedFolders " " linkedFolders)
        list(APPEND lines "${folder}: ${linkedFolders}")
    endforeach()
    list(JOIN lines "\n" text)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/orvanta_layers.txt CONTENT "${text}\n")
endfunction()

function(_orvanta_header_set target folder scope folders)
    set(src ${PROJECT_SOURCE_DIR}/src)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${src}/${folder}/*.h)
    set(links)
    foreach(header IN LISTS headers)
        file(RELATIVE_PATH relative ${src} ${header})
        _orvanta_claimed_below(claimed ${relative} ${folder} "${folders}")
        if(claimed)
            continue()
        endif()
        get_filename_component(linkDir ${root}/${relative} DIRECTORY)
        file(MAKE_DIRECTORY ${linkDir})
        file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
        list(APPEND links ${root}/${relative})
    endforeach()
    if(NOT links)
        return()
    endif()
    target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${root} FILES ${links})
    if(scope STREQUAL "PUBLIC")
        set_target_properties(${target} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
        add_dependencies(orvanta_headers_alone ${target}_verify_interface_header_sets)
    endif()
endfunction()

# Sets out to true when another claimed folder lies between folder and the header.
function(_orvanta_claimed_below out relative folder folders)
    foreach(other IN LISTS folders)
        if(other MATCHES "^${folder}/" AND relative MATCHES "^${other}/")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# orvanta_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Declares the library orvanta_<name>. Its headers are those below
# src/<name with "_" as "/"> when that folder exists (orvanta_print_ui:
# src/print/ui, included as "print/ui/PrintDlg.h"), otherwise below the
# folder of the calling CMakeLists.txt. DEPENDS are the libraries its headers
# need (handed on to whoever links it), PRIVATE_DEPENDS those only its
# sources use.
function(orvanta_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    set(target orvanta_${name})
    add_library(${target} STATIC ${ARG_SOURCES})
    string(REPLACE "_" "/" folder ${name})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    orvanta_own_headers(${target} ${folder} PUBLIC)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    orvanta_warnings(${target})
endfunction()

# orvanta_test(<subsystem> SOURCES ... DEPENDS ...)
# One GoogleTest executable per subsystem. The test support library knows
# the source root (for ../shared/testdata and tests/data) and the directory of
# the built executables and resources.
function(orvanta_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    set(target orvanta_${name}_tests)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} orvanta_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
    orvanta_warnings(${target})
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
        DISCOVERY_TIMEOUT 60)
endfunction()
