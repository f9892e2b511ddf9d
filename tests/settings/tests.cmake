include(${BRAMWELTON_DIR}/tests/settings/global_tests.cmake)
