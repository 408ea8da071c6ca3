# The texture program: paints the adventure front-end's textures and backdrops from fixed seeds.
add_executable(make_textures ${CMAKE_CURRENT_LIST_DIR}/make_textures.cpp)
target_link_libraries(make_textures PRIVATE vellomar_platform)
