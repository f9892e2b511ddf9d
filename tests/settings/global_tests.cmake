target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/settings/EqGraphMappingTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/SettingsFileTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/GlobalPageTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/GlobalPageFileTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/CurveTransferTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/settings/GlobalWindowTest.cpp)
