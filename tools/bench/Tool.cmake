# The benchmark's smoke run (tools/bench.sh --check): every scenario once
# under callgrind against this tree's simulated firmware, the line format
# checked and no speed target asserted. Not in a sanitized tree, whose
# libraries valgrind cannot run.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_test(NAME bench.check
    COMMAND ${CMAKE_SOURCE_DIR}/tools/bench.sh --check --host-build ${CMAKE_BINARY_DIR}
            --out ${CMAKE_BINARY_DIR}/bench-check)
endif()
