# The adventure save's cost after every move: the largest save written whole, in memory and on disk.
add_executable(adventure_save_bench ${CMAKE_CURRENT_LIST_DIR}/adventure_save.cpp)
target_link_libraries(adventure_save_bench PRIVATE vellomar_adventure_frontend benchmark::benchmark)
target_include_directories(adventure_save_bench PRIVATE ${PROJECT_SOURCE_DIR})
