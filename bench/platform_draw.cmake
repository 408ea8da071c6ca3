# Recording and tessellating a busy play screen: 2,000 mixed primitives and 200 text runs.
add_executable(platform_draw_bench ${CMAKE_CURRENT_LIST_DIR}/platform_draw.cpp)
target_link_libraries(platform_draw_bench PRIVATE vellomar_platform benchmark::benchmark benchmark::benchmark_main)
