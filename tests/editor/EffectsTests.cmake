# The effects area and the variation layouts on a window with only that area added, offscreen.
add_executable(effects_area_tests EditorTestMain.cpp EffectsAreaTest.cpp VariationLayoutTest.cpp)
target_link_libraries(effects_area_tests PRIVATE sonvirelle_editor Qt6::Test GTest::gtest)
target_include_directories(effects_area_tests
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/midi)
target_compile_definitions(effects_area_tests PRIVATE SONVIRELLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
sonvirelle_warnings(effects_area_tests)
add_test(NAME effects_area_tests COMMAND effects_area_tests)
set_tests_properties(effects_area_tests PROPERTIES TIMEOUT 120)

# Not a test: renders the performance page with a few variation types to PNG.
add_executable(effects_render EffectsRender.cpp)
target_link_libraries(effects_render PRIVATE sonvirelle_editor)
target_compile_definitions(effects_render PRIVATE SONVIRELLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
sonvirelle_warnings(effects_render)
