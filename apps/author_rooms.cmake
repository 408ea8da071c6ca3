# The room-authoring program: a thin main over the tools library and the adventure tables.
add_executable(author_rooms ${CMAKE_CURRENT_LIST_DIR}/author_rooms.cpp)
target_link_libraries(author_rooms PRIVATE vellomar_tools vellomar_campaign)
