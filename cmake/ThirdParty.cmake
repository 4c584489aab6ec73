# Header-only libraries from Debian's packages. The browser build must not see
# /usr/include as a whole (it would pull in glibc's headers), so each library's
# folder is linked into a private include folder used by both builds.
set(GG_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${GG_SYSINC})
foreach(lib nlohmann rapidxml stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS ${GG_SYSINC}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${GG_SYSINC}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(gg_json INTERFACE)
target_include_directories(gg_json SYSTEM INTERFACE ${GG_SYSINC})
target_compile_definitions(gg_json INTERFACE JSON_USE_IMPLICIT_CONVERSIONS=0)

add_library(gg_stb INTERFACE)
target_include_directories(gg_stb SYSTEM INTERFACE ${GG_SYSINC})

add_library(gg_xml INTERFACE)
target_include_directories(gg_xml SYSTEM INTERFACE ${GG_SYSINC})

if(GG_BUILD_TESTS)
  if(GG_WASM)
    # Debian ships GoogleTest's sources; the browser build compiles them with emcc.
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest asks for exceptions itself; they must be the same kind as the game's.
    foreach(t gtest gtest_main gmock gmock_main)
      target_compile_options(${t} PRIVATE -fwasm-exceptions)
    endforeach()
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

if(GG_BUILD_BENCH AND NOT GG_WASM)
  find_package(benchmark REQUIRED)
endif()
