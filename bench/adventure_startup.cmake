# The adventure front-end's start-up on a headless app, up to its first recorded frame.
add_executable(adventure_startup_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_startup.cpp)
target_link_libraries(adventure_startup_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark benchmark::benchmark_main)
