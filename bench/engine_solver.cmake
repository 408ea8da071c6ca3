# Solver and level-analysis speed: explored states per second on drawn multi-screen levels.
add_executable(engine_solver_bench ${CMAKE_CURRENT_LIST_DIR}/engine_solver.cpp)
target_link_libraries(engine_solver_bench PRIVATE vellomar_engine benchmark::benchmark)
target_include_directories(engine_solver_bench PRIVATE ${PROJECT_SOURCE_DIR})
