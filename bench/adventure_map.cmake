# The adventure map screen: building it (200 room buttons, the route recorded and tessellated)
# and one frame of scrolling it.
add_executable(adventure_map_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_map.cpp)
target_link_libraries(adventure_map_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark benchmark::benchmark_main)
