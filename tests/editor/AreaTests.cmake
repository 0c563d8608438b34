# The page areas' tests: each on a window with only its own area added, offscreen and over JACK.
function(sonvirelle_area_test name)
    add_executable(${name} EditorTestMain.cpp ${ARGN})
    target_link_libraries(${name}
        PRIVATE sonvirelle_editor zq4n_emulator_ports Qt6::Test GTest::gtest PkgConfig::JACK)
    target_include_directories(${name}
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/midi)
    target_compile_definitions(${name} PRIVATE SONVIRELLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    sonvirelle_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

sonvirelle_area_test(common_area_tests CommonAreaTest.cpp)
sonvirelle_area_test(arpeggio_and_assign_area_tests ArpeggioAndAssignAreaTest.cpp)
sonvirelle_area_test(performance_areas_jack_tests PerformanceAreasJackTest.cpp)
