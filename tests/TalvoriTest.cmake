# talvori_add_test(NAME name SOURCES ... LIBRARIES ... [BOTH_ENGINES])
# Builds a QtTest program and registers it with CTest, offscreen and in its own temporary home,
# so no test touches the user's settings or data. BOTH_ENGINES registers it a second time as
# name_postgresql, on the throw-away PostgreSQL cluster of tests/CMakeLists.txt (TestDatabase
# picks the engine from TALVORI_TEST_ENGINE).
function(talvori_add_test)
  cmake_parse_arguments(T "BOTH_ENGINES" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBRARIES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(test_home ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}-home)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${test_home};XDG_CONFIG_HOME=${test_home}/config;XDG_DATA_HOME=${test_home}/data;XDG_RUNTIME_DIR=${test_home}/runtime"
    TIMEOUT 600)
  if(T_BOTH_ENGINES AND TALVORI_TEST_POSTGRESQL)
    add_test(NAME ${T_NAME}_postgresql COMMAND ${T_NAME})
    set(pg_home ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_postgresql-home)
    set_tests_properties(${T_NAME}_postgresql PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${pg_home};XDG_CONFIG_HOME=${pg_home}/config;XDG_DATA_HOME=${pg_home}/data;XDG_RUNTIME_DIR=${pg_home}/runtime;TALVORI_TEST_ENGINE=postgresql;PGHOST=${TALVORI_TEST_PGHOST};PGPORT=5432;PGUSER=talvori"
      FIXTURES_REQUIRED talvori_postgresql
      TIMEOUT 600)
  endif()
endfunction()
