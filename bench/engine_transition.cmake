# Swipe resolutions per second on generated multi-screen levels.
add_executable(engine_transition_bench ${CMAKE_CURRENT_LIST_DIR}/engine_transition.cpp)
target_link_libraries(engine_transition_bench PRIVATE vellomar_engine benchmark::benchmark)
