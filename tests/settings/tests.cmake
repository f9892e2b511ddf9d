target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/settings/VoicePageLogicTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/ChooserLogicTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/ChooserTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/VoicePageTest.cpp
    ${BRAMWELTON_DIR}/tests/settings/VoiceArtworkTest.cpp
    # The look and feel, drawn into images; it serves every page.
    ${BRAMWELTON_DIR}/tests/settings/LookAndFeelTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/settings/VoicePageWindowTest.cpp)
include(${BRAMWELTON_DIR}/tests/settings/global_tests.cmake)
