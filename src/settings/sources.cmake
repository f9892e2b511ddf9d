include(${BRAMWELTON_DIR}/src/settings/global_sources.cmake)
