target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/app/MainComponentLayoutTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/app/ShellWindowTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/app/MainWindowTest.cpp
    ${BRAMWELTON_DIR}/tests/app/ControlsTakeClicksTest.cpp
    ${BRAMWELTON_DIR}/tests/app/MessageBoxKeysTest.cpp
    ${BRAMWELTON_DIR}/tests/app/SidePanelTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/app/ConnectionPageTest.cpp)
