# marlevo_core_library(NAME DEPS...)
# Builds the core library of one subsystem folder from every .cpp directly in
# it. Files under the folder's ui/ subfolder are windows and widgets; they form
# the separate library NAME_ui, which links Qt, and only when the GUI is built.
function(marlevo_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(core_sources)
    add_library(${name} STATIC ${core_sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(MARLEVO_GUI)
    file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    if(ui_sources)
      add_library(${name}_ui STATIC ${ui_sources})
      target_link_libraries(${name}_ui PUBLIC ${name} ${ARG_UI_DEPS} Qt6::Widgets Qt6::PrintSupport)
      set_target_properties(${name}_ui PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
  endif()
endfunction()

# marlevo_test_suite(NAME LIBS...)
# One GoogleTest binary per folder of tests/: every *_test.cpp in it.
function(marlevo_test_suite name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if("${ARGN}" MATCHES "Qt6::")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MARLEVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MARLEVO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    MARLEVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
