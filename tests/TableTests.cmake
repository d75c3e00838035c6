# Included by ctest as it starts, from a file that sets PROGRAM and LABEL: adds one test for each
# GoogleTest test of PROGRAM, the rows of its table run together in one process ("Entries/
# Evaluate.ValueAndRows" runs every "Entries/Evaluate.ValueAndRows/..."), and a failing row is
# named in that test's output. The rows of a table of at most 8 rows, each usually a long run of
# its own, stay tests of their own. A program that cannot list its tests gives one failing test.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  get_filename_component(name "${PROGRAM}" NAME)
  add_test("${name}-lists-its-tests" "${PROGRAM}" --gtest_list_tests)
  return()
endif()

# The test `test` with the rows `rows` (none for a test without a table).
function(add_table_test test rows)
  list(LENGTH rows count)
  if(count EQUAL 0)
    set(names "${test}")
    set(filters "${test}")
  elseif(count LESS_EQUAL 8)
    list(TRANSFORM rows PREPEND "${test}/" OUTPUT_VARIABLE names)
    set(filters "${names}")
  else()
    set(names "${test}")
    set(filters "${test}/*")
  endif()
  foreach(name filter IN ZIP_LISTS names filters)
    add_test("${name}" "${PROGRAM}" "--gtest_filter=${filter}")
    set_tests_properties("${name}" PROPERTIES LABELS "${LABEL}" TIMEOUT 120)
  endforeach()
endfunction()

# Lines of a listing: "Suite." (perhaps "  # TypeParam = ..." after it), then "  Test" or
# "  Test/row" for each of its tests (perhaps "  # GetParam() = ..." after it), the rows of a test
# one after another. A name holds no blank.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(test "")
set(rows "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ /]+)(/([^ ]+))?")
    set(row "${CMAKE_MATCH_3}")
    if(NOT "${suite}${CMAKE_MATCH_1}" STREQUAL test)
      if(test)
        add_table_test("${test}" "${rows}")
      endif()
      set(test "${suite}${CMAKE_MATCH_1}")
      set(rows "")
    endif()
    if(row)
      list(APPEND rows "${row}")
    endif()
  endif()
endforeach()
if(test)
  add_table_test("${test}" "${rows}")
endif()
