# One busy adventure play frame re-recorded and tessellated, with and without the board cached.
add_executable(adventure_draw_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_draw.cpp)
target_link_libraries(adventure_draw_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark benchmark::benchmark_main)
