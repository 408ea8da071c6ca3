# Candidates the level generator judges per second, by the number of sections of the slot.
add_executable(tools_generator_bench ${CMAKE_CURRENT_LIST_DIR}/tools_generator.cpp)
target_link_libraries(tools_generator_bench PRIVATE vellomar_tools benchmark::benchmark)
