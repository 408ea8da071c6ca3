# The blind-door repair program: a thin main over the tools library.
add_executable(repair_blind_doors ${CMAKE_CURRENT_LIST_DIR}/repair_blind_doors.cpp)
target_link_libraries(repair_blind_doors PRIVATE vellomar_tools)
