# Shared build settings and the helpers every layer uses.

set(QVA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(QVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(QVA_FUZZ)
  # Every object is instrumented for coverage so the fuzzers see the code under test.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# qva_add_layer(NAME DIRS dir... [DEPS ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [FORBID])
# Builds every .cpp under the DIRS (recursively) into one static library. FORBID makes the C
# library's file, console, environment, time and exit functions compile errors inside the layer.
function(qva_add_layer name)
  cmake_parse_arguments(L "FORBID" "" "DIRS;DEPS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # An empty layer still exists as a target so the layers above can name it.
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QVA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  if(L_FORBID)
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/core/forbidden.h)
  endif()
endfunction()

# qva_add_test_dir(NAME DIR DEPS ...): one GoogleTest executable from every .cpp under DIR.
function(qva_add_test_dir name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${QVA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} qva_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # One variable only: a ";"-joined ENVIRONMENT list is split into separate property arguments on
  # its way through gtest_discover_tests, and all but the first variable are lost. Test processes
  # that start programs make their own runtime folder (tests/support/run_program.cpp).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# qva_add_form_resources(TARGET FUNCTION [REGISTER] DIRS dir...): converts the form layouts kept
# as object text in each dir's resources/ folder (<Class>.txt) into a generated table compiled
# into TARGET, answered by FUNCTION (ui/form_resources.h); REGISTER adds it to the lookup when the
# program starts. Layouts in resources/compressed/ are stored in the compressed container.
function(qva_add_form_resources target function)
  cmake_parse_arguments(R "REGISTER" "" "DIRS" ${ARGN})
  set(files)
  set(packed)
  foreach(dir IN LISTS R_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/resources/*.txt)
    list(APPEND files ${found})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/resources/compressed/*.txt)
    list(APPEND packed ${found})
  endforeach()
  list(SORT files)
  list(SORT packed)
  set(args ${files})
  if(packed)
    list(APPEND args --compressed ${packed})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_form_resources.cpp)
  set(reg)
  if(R_REGISTER)
    set(reg --register)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND qva_form_rc ${out} ${function} ${reg} ${args}
    DEPENDS qva_form_rc ${files} ${packed}
    COMMENT "Form layouts for ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
