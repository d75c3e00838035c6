# cmake -DLONGEST=N "-DPROGRAMS=a|b" -P TestNameLengths.cmake: lists the tests of each GoogleTest
# program and fails when a whole test name (table/Suite.Test/row) is longer than N characters,
# printing the start and length of each such name.
set(too_long 0)
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${program} --gtest_list_tests OUTPUT_VARIABLE listing
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests ended with ${status}")
  endif()
  # Lines of a listing: "Suite." (perhaps "  # TypeParam = ..." after it), then "  Test" for each
  # of its tests (perhaps "  # GetParam() = ..." after it). A name holds no blank.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)")
      set(name "${suite}${CMAKE_MATCH_1}")
      string(LENGTH "${name}" length)
      if(length GREATER LONGEST)
        string(SUBSTRING "${name}" 0 ${LONGEST} start)
        message("${length} characters: ${start}...")
        math(EXPR too_long "${too_long} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(too_long GREATER 0)
  message(FATAL_ERROR "${too_long} test names are longer than ${LONGEST} characters")
endif()
