# The log masker's fuzz target (tests/fuzz/CMakeLists.txt), built with clang into fuzz/ of the
# build tree whenever the tests are built, and run by ctest for a short fixed count of inputs.
include(ExternalProject)
find_program(VORA_FUZZ_CXX NAMES clang++ clang++-14)
if(VORA_FUZZ_CXX)
  set(fuzz_args -DCMAKE_CXX_COMPILER=${VORA_FUZZ_CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if(CCACHE_PROGRAM)
    list(APPEND fuzz_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
  endif()
  if(CMAKE_PREFIX_PATH)
    list(APPEND fuzz_args "-DCMAKE_PREFIX_PATH=${CMAKE_PREFIX_PATH}")
  endif()
  ExternalProject_Add(fuzz_log_mask_build
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS ${fuzz_args}
    # Two compiler jobs: it builds beside the tree's own.
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j 2
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/fuzz/fuzz_log_mask)
  add_test(NAME fuzz_log_mask COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run ${CMAKE_BINARY_DIR}/fuzz/fuzz_log_mask
           20000 ${CMAKE_BINARY_DIR}/fuzz/run)
else()
  # No clang: the test says so, rather than the target being left out unseen.
  add_test(NAME fuzz_log_mask COMMAND sh -c "echo 'clang++ with libFuzzer is missing (scripts/setup installs it)'; exit 1")
endif()
set_tests_properties(fuzz_log_mask PROPERTIES TIMEOUT 900)
