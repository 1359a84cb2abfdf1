# talvori_add_test(NAME name SOURCES ... LIBRARIES ...)
# Builds a QtTest program and registers it with CTest, offscreen and in its own temporary home,
# so no test touches the user's settings or data.
function(talvori_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBRARIES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(test_home ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}-home)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${test_home};XDG_CONFIG_HOME=${test_home}/config;XDG_DATA_HOME=${test_home}/data;XDG_RUNTIME_DIR=${test_home}/runtime"
    TIMEOUT 600)
endfunction()
