# The level generator program: a thin main over the tools library.
add_executable(generate_levels ${CMAKE_CURRENT_LIST_DIR}/generate_levels.cpp)
target_link_libraries(generate_levels PRIVATE vellomar_tools)
