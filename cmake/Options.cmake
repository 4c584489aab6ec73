# Compiler settings every target of the project shares.
add_library(gg_options INTERFACE)
target_compile_features(gg_options INTERFACE cxx_std_20)
target_compile_options(gg_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
  # The battle must give the same result natively and in the browser:
  # no fused multiply-add contraction and no fast-math anywhere.
  -ffp-contract=off -fno-fast-math)

# ccache serves both compilers (emcc included); scripts/test sets CCACHE_BASEDIR so a
# fresh clone in another folder still hits the cache.
find_program(GG_CCACHE ccache)
if(GG_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${GG_CCACHE} CACHE STRING "" FORCE)
endif()

if(GG_WASM)
  # WebAssembly's own exceptions: a try costs nothing until something throws (the
  # emulated ones cross into JavaScript around every call that may throw).
  # Node 20 and Chromium run them as they are.
  target_compile_options(gg_options INTERFACE -fwasm-exceptions)
  # emmalloc: emscripten's small allocator (dlmalloc's code is several kilobytes
  # larger, and the battle runs as fast with either). --converge: wasm-opt repeats its
  # passes while the program still shrinks.
  target_link_options(gg_options INTERFACE -fwasm-exceptions -sMALLOC=emmalloc
                      -sBINARYEN_EXTRA_PASSES=--converge)
  # Set for every target of the browser build (GoogleTest too), so that all of a
  # program's parts agree on them:
  # - link-time optimisation: unused code goes across files, and the frame's code is
  #   inlined across files (each file keeps its own -O3 or -Oz);
  # - libc++'s smaller std::function: one small table of functions per stored
  #   callable instead of a class of its own with a virtual table and its type's
  #   information (the game keeps several hundred callbacks). libc++'s compiled
  #   library takes no std::function, so only the headers are concerned.
  # - libc++'s headers leave out what only asks a type's name and never casts:
  #   std::function's target()/target_type(), std::get_deleter and std::any's
  #   type(), none of which the game uses. Without it every callable that a
  #   std::function stores brings its type's long name into the download.
  #   dynamic_cast and typeid themselves are untouched (the engine's component
  #   lookups rely on them), and so are the virtual tables of libc++'s compiled
  #   library (shared_ptr's base keeps its get-deleter entry). GoogleTest is told
  #   the same, so that it names a printed std::any's type "<unknown_type>"
  #   instead of asking for it.
  add_compile_options(-flto)
  add_link_options(-flto)
  add_compile_definitions(_LIBCPP_ABI_OPTIMIZED_FUNCTION _LIBCPP_NO_RTTI GTEST_HAS_RTTI=0)
else()
  find_package(Threads REQUIRED)
endif()

if(GG_SANITIZE)
  target_compile_options(gg_options INTERFACE
    # -O1 keeps the sanitizer build quick to compile and its tests quick to run.
    -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(gg_options INTERFACE -fsanitize=address,undefined)
endif()
