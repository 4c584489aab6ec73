include(GoogleTest)

# gg_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [NATIVE_ONLY])
# One GoogleTest executable. Natively each test case becomes its own CTest entry;
# in the browser build the whole executable runs once under Node.
function(gg_add_test name)
  cmake_parse_arguments(T "NATIVE_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if(NOT GG_BUILD_TESTS)
    return()
  endif()
  if(T_NATIVE_ONLY AND GG_WASM)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gg_options GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE GG_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(GG_WASM)
    target_link_options(${name} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    add_test(NAME ${name} COMMAND node --no-experimental-fetch ${CMAKE_CURRENT_BINARY_DIR}/${name}.js)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
  else()
    # A hung test fails after ten minutes instead of holding the whole run.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "GG_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 600)
  endif()
endfunction()
